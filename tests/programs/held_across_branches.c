/* A value held in registers for an outer operator while &&, || or ?: or a
   run-time check choose a path: the stack is the same on every path. */
int ai[8]; unsigned long sm, gm; int x; long gl;
char gc; char *qc; int *qi; long al[4];
main()
{
   ai[5] = 32767; x = 3;
   gm = 1000; gm /= ((ai[5] || sm) | 126L); printf("%lu\n", gm);
   gm = 1000; gm /= ((x || sm) | 126L); printf("%lu\n", gm);
   gm = 1000; gm = gm - ((x && sm) + 1L); printf("%lu\n", gm);
   gm = 1000; gm *= (x ? sm + 2 : 5L); printf("%lu\n", gm);
   gl = 7; gl = gl * (x > 2 ? gl + 1 : x); printf("%ld\n", gl);
   gl = 7; gl += (sm || x > 5) + (x && gl); printf("%ld\n", gl);
   qc = &gc; qi = &x;
   gl = -70000L; gl >>= (*qc = 3); printf("%ld %d\n", gl, gc);
   gl = -70000L; gl >>= (*qi = 2); printf("%ld %d\n", gl, x);
   al[2] = 9; gl = 5; gl = gl * al[x] + al[x - 1]; printf("%ld\n", gl);
}
