/* A value held in registers for an outer operator while &&, || or ?: choose
   a path: the stack is the same on every path. */
int ai[8]; unsigned long sm, gm; int x; long gl;
main()
{
   ai[5] = 32767; x = 3;
   gm = 1000; gm /= ((ai[5] || sm) | 126L); printf("%lu\n", gm);
   gm = 1000; gm /= ((x || sm) | 126L); printf("%lu\n", gm);
   gm = 1000; gm = gm - ((x && sm) + 1L); printf("%lu\n", gm);
   gm = 1000; gm *= (x ? sm + 2 : 5L); printf("%lu\n", gm);
   gl = 7; gl = gl * (x > 2 ? gl + 1 : x); printf("%ld\n", gl);
   gl = 7; gl += (sm || x > 5) + (x && gl); printf("%ld\n", gl);
}
