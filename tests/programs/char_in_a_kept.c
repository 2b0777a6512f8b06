/* A char assigned inside an expression waits in A while the other operand,
   read through HL, is saved: the Z180 reads words through A. */
struct S { char mc; int mi; };
const char kc[4] = { 254, 1, 127, 2 };
char ac[8]; int ai[8]; long al[8]; float af[8]; unsigned long am[8];
char *pc; int *pi; long *pl; float *pf; unsigned long *pm; struct S gs, *gp;
main()
{
   int n; long l; float f; char vc0, vc1;
   for (n = 0; n < 8; n++) { ac[n] = n + 3; ai[n] = n * 1000 + 7; al[n] = n * 100000L + 9; af[n] = n * 1.5; am[n] = n * 70000UL; }
   pc = ac; pi = ai; pl = al; pf = af; pm = am; gp = &gs; vc0 = 5; vc1 = 9;
   n = pi[5] << (vc0 = kc[3]); printf("a %d %d\n", n, vc0);
   n = pc[5] << (vc0 = kc[3]); printf("b %d %d\n", n, vc0);
   l = pl[5] + (vc0 = kc[3]); printf("c %ld %d\n", l, vc0);
   f = pf[5] + (vc0 = kc[3]); printf("d %f %d\n", f, vc0);
   l = pm[5] - (vc0 = kc[3]); printf("e %ld %d\n", l, vc0);
   /* n still holds 32 from case b, so n & 5 is 0 and the product is ai[0] * 2 = 14; moving the
      cases about changes this result. */
   n = ai[n & 5] * (vc0 = kc[3]); printf("f %d %d\n", n, vc0);
   n = pi[5] - (vc0 = *pc); printf("g %d %d\n", n, vc0);
   n = pi[5] / (vc0 = kc[3]); printf("h %d %d\n", n, vc0);
   n = pi[5] == (vc0 = kc[3]); printf("i %d %d\n", n, vc0);
   n = pi[5] + !kc[3]; printf("j %d\n", n);
   n = pi[5] + (kc[3] && ac[1]); printf("k %d\n", n);
   /* This store changes ac[0] from 3 to 2, so case g, which reads *pc, has to come before it. */
   n = pi[5] + (*pc = kc[3]); printf("l %d %d\n", n, ac[0]);
   n = pi[5] + (gp->mc = kc[3]); printf("m %d %d\n", n, gs.mc);
   /* vc0 is still 2 from case i, as j to m leave it alone; it becomes 4 and the sum 5011. */
   n = pi[5] + (vc0 += kc[3]); printf("n %d %d\n", n, vc0);
   n = pi[5] + vc0++; printf("o %d %d\n", n, vc0);
   n = pi[5] + (vc1 = vc0 = kc[3]); printf("p %d %d %d\n", n, vc0, vc1);
   n = pi[pc[1]] - (vc1 = pc[2]); printf("q %d %d\n", n, vc1);
   n = pi[5] + (vc0 ^= kc[0]); printf("r %d %d\n", n, vc0);
   /* vc0 is 252 here: shifted it is 504, cut to 248 by the char, and the sum takes the cut value,
      giving 5255. */
   n = pi[5] + (vc0 <<= 1); printf("s %d %d\n", n, vc0);
   n = pi[5] + (vc0 = (char)ai[2]); printf("t %d %d\n", n, vc0);
   n = pi[5] + (vc0 = kc[3]) + (vc1 = kc[2]); printf("u %d %d %d\n", n, vc0, vc1);
   n = pi[5] & (vc0 = kc[3]) | pi[4]; printf("v %d %d\n", n, vc0);
   /* vc1 holds 127 from case u, so the index is 3 and pc[3] = 6 makes the sum 5013. */
   n = pi[5] + (vc0 = pc[vc1 & 3]); printf("w %d %d\n", n, vc0);
   n = pi[5] + (gp->mc += kc[3]); printf("x %d %d\n", n, gs.mc);
}
