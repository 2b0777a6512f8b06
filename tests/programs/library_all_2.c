/* Every function of the math, timing and extended memory libraries called
   once, so that each of their modules is compiled and linked (without a
   warning) on both processors; tests/target checks that library_all_*.c
   name every function the standard library declares. */
char buf[16];

main()
{
   int e;
   unsigned long x;
   float f;
   /* math.lib */
   f = fabs(-1.0) + floor(1.5) + ceil(1.5) + sqrt(4.0) + exp(0.0) + log(1.0) + log10(10.0) + pow(2.0, 3.0)
       + sin(0.0) + cos(0.0) + tan(0.0) + atan(0.0) + atan2(0.0, 1.0) + ldexp(1.0, 2) + frexp(8.0, &e);
   printf("%g %d\n", f, e);
   /* timing.lib */
   x = tick_count() + ms_timer() + sec_timer();
   delay_ms(1);
   e = 0;
   x = 0;
   while (!ms_passed(&x, 1L)) ++e;
   printf("waited %d\n", e > 0);
   /* xmem.lib */
   x = xalloc(16);
   root2xmem(x, "xm", 3);
   xmem2xmem(x + 8, x, 3L);
   xmem2root(buf, x + 8, 3);
   printf("%s %lu\n", buf, xavail());
}
