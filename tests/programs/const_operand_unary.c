/* - and ~ on a value computed from a const object: the const mark does not
   make the value a pointer (an unsigned), so an int result is sign-extended. */
const char kc[4] = { 1, 2, 3, 7 };
const int ki = -5;
const unsigned ku = 9;
const char *pk;
unsigned long widen(unsigned long v) { return v; }
main()
{
   int s;
   pk = &kc[3];
   for (s = 0; s < 2; s++) {
      printf("a %d %lx %lx\n", s, widen(~(kc[3] / 1)), widen(-(kc[s] + 0)));
      printf("b %d %lx %lx\n", s, widen(~(kc[3] * 1)), widen(-(*pk / 1)));
      printf("c %d %lx %lx\n", s, widen(~(ki / 1)), widen(-(ki * 1)));
      printf("d %d %lx %d\n", s, widen(~(ku + 0)), !(kc[s] * 1));
      printf("e %d %ld %ld\n", s, (long)~(kc[s] - 0), (long)-(kc[3] * 1) / 2);
   }
}
