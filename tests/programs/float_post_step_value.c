/* The value of x++ and x-- on a float is the value before the step, exactly:
   not the stored sum with the step undone, which loses a small value. */
float gf, af[3], *pf; struct S { float f; } gs, *ps; int i, k;
int positive(float v) { return v > 0.0; }
long scaled(float v) { return (long)(v * 1e8); }
main()
{
   float lf, x, la[4];
   struct S ls;
   int s;
   for (s = 0; s < 2; s++) {
      lf = gf = af[1] = gs.f = la[2] = ls.f = s ? 0.1 : 1.5e-7;
      pf = &af[1]; ps = &gs; i = 1 + s; af[2] = lf;
      x = lf--; printf("a %d %ld %ld\n", s, scaled(x), scaled(lf));
      x = gf++; printf("b %d %ld %ld\n", s, scaled(x), scaled(gf));
      x = ls.f++; printf("c %d %ld\n", s, scaled(x));
      x = la[2]--; printf("d %d %ld\n", s, scaled(x));
      x = (*pf)--; printf("e %d %ld %ld\n", s, scaled(x), scaled(af[1]));
      x = af[i]++; printf("f %d %ld\n", s, scaled(x));
      x = ps->f++; printf("g %d %ld %ld\n", s, scaled(x), scaled(gs.f));
      k = positive(lf++); printf("h %d %d\n", s, k);
      k = (af[i]-- && 1); printf("i %d %d\n", s, k);
      x = gf-- * 2 + lf++; printf("j %d %ld\n", s, scaled(x));
      k = (i | 8) > (gf--, i); printf("k %d %d %ld\n", s, k, scaled(gf));
      k = (i | 8) - (x = af[i]++, i); printf("l %d %d %ld\n", s, k, scaled(x));
   }
}
