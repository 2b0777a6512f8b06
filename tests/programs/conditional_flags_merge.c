/* A conditional whose branches meet after a comparison, used as a condition:
   the flags after the comparison belong to one path only. */
struct R { int mi; unsigned mu; long ml; };
struct R gs, *gp;
int k, m;
long gl;
main()
{
   unsigned vu0;
   int vi;
   gp = &gs; gs.mi = 100; vu0 = 2u; vi = -3; gl = 5L;
   /* mi is 100, so the constant 0 is the result and the comparison is not evaluated; cases a to e
      must all print 0, whatever the comparison would have given. */
   k = 0; if (gp->mi ? 0 : vu0 == 0) k = 1; printf("a %d\n", k);
   k = 0; if (gp->mi ? 0 : vu0 != 2) k = 1; printf("b %d\n", k);
   k = 0; if (gp->mi ? 0 : vi < 0) k = 1; printf("c %d\n", k);
   k = 0; if (gp->mi ? 0 : vu0 > 1u) k = 1; printf("d %d\n", k);
   k = 0; if (gp->mi ? 0 : gl == 5L) k = 1; printf("e %d\n", k);
   k = 0; if (gp->mi ? 1 : vu0 == 2) k = 1; printf("f %d\n", k);
   k = 0; if (!(gp->mi ? 0 : vu0 == 0)) k = 1; printf("g %d\n", k);
   k = 0; if ((gp->mi ? 0 : vu0 == 2) && vi) k = 1; printf("h %d\n", k);
   k = 0; if ((gp->mi ? 0 : vu0 == 2) || vi > 0) k = 1; printf("i %d\n", k);
   k = 0; m = 0; while (gp->mi ? 0 : m == 0) { m++; k++; } printf("j %d\n", k);
   k = 0; for (m = 0; gp->mi ? 0 : m < 3; m++) k++; printf("k %d\n", k);
   /* Here the path taken is the comparison, 2 == 0, and the constant 1 is the one skipped, so k
      stays 0. */
   k = 0; if (gp->mi ? vu0 == 0 : 1) k = 1; printf("l %d\n", k);
   k = gp->mi ? 0 : vu0 == 0; printf("m %d\n", k);
   /* gp points at gs, so this turns every later conditional to its last operand: n now prints 1
      and o prints 0. */
   gs.mi = 0;
   k = 0; if (gp->mi ? 0 : vu0 == 2) k = 1; printf("n %d\n", k);
   k = 0; if (gp->mi ? 0 : vu0 == 0) k = 1; printf("o %d\n", k);
   k = 0; if (gp->mi ? 1 : vi < 0) k = 1; printf("p %d\n", k);
   k = 0; m = 0; do { m++; } while (gp->mi ? 0 : m < 4); printf("q %d\n", m);
}
