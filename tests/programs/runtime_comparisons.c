/* Comparisons whose result is converted, or compared again by a run-time
   routine: the branch tests the value the last code made. */
int i0, k;
long l;
main()
{
   i0 = 5;
   if ((long)(i0 < 7) != 1L) printf("FAIL a\n");
   if ((long)(i0 < 7)) printf("b1\n"); else printf("b0\n");
   if ((long)(i0 == 5)) printf("c1\n"); else printf("c0\n");
   if ((long)(i0 == 6)) printf("d1\n"); else printf("d0\n");
   k = (long)(i0 < 7) ? 11 : 22; printf("%d\n", k);
   if ((i0 < 7) != 1) printf("e1\n"); else printf("e0\n");
   if ((long)(i0 < 7) < 1L) printf("f1\n"); else printf("f0\n");
   if ((i0 == 5) + 1 == 2) printf("g1\n"); else printf("g0\n");
   if (-(i0 < 7)) printf("h1\n"); else printf("h0\n");
   if (~(i0 == 5)) printf("i1\n"); else printf("i0\n");
   if ((unsigned)(i0 < 3) == 0) printf("j1\n"); else printf("j0\n");
   l = 9; if ((l < 10) == (i0 < 3)) printf("k1\n"); else printf("k0\n");
   if ((float)(i0 < 7)) printf("l1\n"); else printf("l0\n");
   if ((char)(i0 == 5)) printf("m1\n"); else printf("m0\n");
   i0 = -167;
   if (i0 <= 22221 != 1) printf("n1\n"); else printf("n0\n");
   if (i0 > -200 == 1) printf("o1\n"); else printf("o0\n");
   printf("done\n");
}
