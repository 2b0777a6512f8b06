/* Both operands of an operator left on the stack (the right one kept by an
   identity such as `+ (e, 0L)` after a side effect pushed the left one): the
   right comes off before the left is widened to the result's type. */
char sc; int gi, gj, gk; long gl, gm, gn, r; float gf, gg;
void start(int s)
{
   sc = s & 1 ? 255 : 7; gi = s & 2 ? -5 : 5; gj = 77; gk = 1000 + s;
   gl = 1000000L - s; gm = 3; gn = 7; gf = 2.5; gg = 0.0; r = 0;
}
main()
{
   int s;
   for (s = 0; s < 4; s++) {
      start(s); sc ^= ((gi == 5) + (gj++, 0L)); printf("a %d %d %d\n", s, sc, gj);
      start(s); sc |= ((gi < 0) * (gj++, 1L)); printf("b %d %d %d\n", s, sc, gj);
      start(s); gk ^= (-gi + (gj++, 0L)); printf("c %d %d %d\n", s, gk, gj);
      start(s); gk ^= (~gi - (gj++, 0UL)); printf("d %d %d %d\n", s, gk, gj);
      start(s); gk ^= ((gl + gm) + (gn++, 0L)); printf("e %d %d %ld\n", s, gk, gn);
      start(s); r = (gi + 1) ^ ((gl + gm) + (gn++, 0L)); printf("f %d %ld %ld\n", s, r, gn);
      start(s); r = (gi + 1) * ((gl + gm) * (gn++, 1L)); printf("g %d %ld %ld\n", s, r, gn);
      start(s); r = (gi + 1) - ((gk + 1) + (gj++, 0L)); printf("h %d %ld %d\n", s, r, gj);
      start(s); gg = (gi + 1) - ((gk * 2) + (gj++, 0.0)); printf("i %d %ld %d\n", s, (long)gg, gj);
      start(s); sc += ((gk + 1) + (gj++, 0L)); printf("j %d %d %d\n", s, sc, gj);
   }
}
