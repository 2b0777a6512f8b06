/* A conditional with a constant condition has the type of its two branches
   together, as one with a computed condition has: an int beside an unsigned
   is unsigned, an int beside a long or a float is widened. */
int gi; unsigned gu; long gl; float gf;
long widen(long x) { return x; }
main()
{
   int s;
   for (s = 0; s < 2; s++) {
      gi = s ? -1 : -7; gu = 5; gl = 1; gf = 1.5;
      printf("a %d %ld %ld\n", s, (long)(1 ? -1 : gu), (long)(0 ? gu : gi));
      printf("b %d %d %d\n", s, (1 ? gi : gu) > 0, (0 ? gu : gi) < 5);
      printf("c %d %u %u\n", s, (1 ? gi : gu) / 2, (1 ? gi : 2u) >> 1);
      printf("d %d %ld %ld\n", s, widen(1 ? gi : gu), widen(s ? gi : gu));
      printf("e %d %ld %ld\n", s, (long)((1 ? 5 : 1.5) * 3), (long)((0 ? gl : gi) * 3));
      printf("f %d %ld\n", s, (1 ? gi : gl) - 70000L);
   }
}
