/* A call's result tested as a condition when its last argument was a
   comparison: the flags after the call are not the comparison's. */
int k, m; long gl; unsigned vu;
int fa(int x) { return x + 1; }
int fz(int x, int y) { return x - 1; }
long fl(int x) { return x ? 0L : 65536L; }
int (*fp)(int);
main()
{
   int s, vi;
   fp = fa;
   for (s = 0; s < 4; s++) {
      vi = s & 1 ? -3 : 4; vu = s & 2 ? 2u : 0u; gl = 5L;
      k = 0; if (fa(vu == 2)) k = 1; printf("a %d %d\n", s, k);
      k = 0; if (!fa(vu != 2)) k = 1; printf("b %d %d\n", s, k);
      k = fz(vi, vu == 2) ? 5 : 6; printf("c %d %d\n", s, k);
      k = 0; if (fz(vu == 2, 0) && vi) k = 1; printf("d %d %d\n", s, k);
      k = 0; if (fz(vi < 0, 1) || vi > 10) k = 1; printf("e %d %d\n", s, k);
      k = 0; if ((*fp)(vu == 2)) k = 1; printf("f %d %d\n", s, k);
      k = 0; if (fl(gl == 5L)) k = 1; printf("g %d %d\n", s, k);
      k = 0; m = 0; while (fz(m < 9, 0) && m < 3) { m++; k++; } printf("h %d %d\n", s, k);
      k = 0; if (fz(vu == 2, 0) == 0) k = 1; printf("i %d %d\n", s, k);
   }
}
