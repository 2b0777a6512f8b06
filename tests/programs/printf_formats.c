/* printf and sprintf: every conversion with flags, widths and precisions.
   The expected output is the host's printf of the same values (floats as
   IEEE singles). */
float fv[24];

main()
{
   char buf[64];
   int i, n;
   unsigned u;
   long l;
   unsigned long ul;
   float f, zero;

   printf("%d %i %d %d %d\n", 0, 42, -42, 32767, -32768);
   printf("[%6d] [%-6d] [%06d] [%+d] [%+d] [% d] [% d] [%-+6d] [%+06d]\n", 123, 123, -123, 5, -5, 5, -5, 5, -5);
   /* A zero printed with precision 0 gives no digits, and a precision makes the 0 flag
      ineffective, so the last field is padded with spaces. */
   printf("[%.0d] [%.0d] [%.3d] [%.3d] [%8.4d] [%-8.4d] [%08.3d]\n", 0, 7, 7, -7, 42, 42, 42);
   u = 65535;
   printf("%u %u %x %X %o %u\n", u, 0, 48879u, 48879u, 511, 40000u);
   printf("[%#x] [%#X] [%#o] [%#o] [%#x] [%#.0o] [%08x] [%-8X] [%#08x]\n", 255, 255, 8, 0, 0, 0, 3054, 3054, 255);
   /* The lowest long is reached by subtraction, since 2147483648 itself does not fit a long. */
   l = -2147483647L - 1;
   ul = 4294967295UL;
   printf("%ld %ld %lu %lx %lX %lo %li\n", l, 100000L, ul, 305419896L, 3735928559UL, 8L, -1L);
   printf("[%12ld] [%-12ld] [%012ld] [%+ld] [%.8lu]\n", -123456L, -123456L, -123456L, 99L, 123UL);
   printf("[%c] [%3c] [%-3c] [%c%c%c]\n", 'a', 'b', 'c', 72, 105, 33);
   printf("[%s] [%8s] [%-8s] [%.2s] [%8.3s] [%s]\n", "text", "text", "text", "text", "text", "");
   /* A negative width taken from an argument means left-justified, so -5 acts like the - flag with
      width 5. */
   printf("[%*d] [%-*d] [%*d] [%.*d] [%*.*s]\n", 5, 42, 5, 42, -5, 42, 4, 42, 6, 2, "abc");
   printf("100%% [%5%] done\n");
   /* 4660 is 1234 in hexadecimal, so n is the 16 characters of "value=1234, 1234", without the
      final zero. */
   n = sprintf(buf, "%s=%d, %x", "value", 1234, 4660);
   printf("%s (%d)\n", buf, n);
   n = sprintf(buf, "");
   printf("[%s] %d\n", buf, n);
   n = printf("counted\n");
   printf("%d\n", n);

   zero = 0.0;
   fv[0] = 0.0;
   /* The inner division gives infinity, and -1.0 divided by that gives negative zero, which prints
      with its sign. */
   fv[1] = -1.0 / (1.0 / zero);
   fv[2] = 1.0;
   fv[3] = 0.1;
   fv[4] = 1.0 / 3.0;
   fv[5] = 2.0 / 3.0;
   fv[6] = 123456789.0;
   fv[7] = 1e-10;
   fv[8] = 3.4e38;
   fv[9] = 1.4e-45;
   /* 0.5, 1.5 and 2.5 are exact ties for %.0f; rounding to even gives 0, 2 and 2. */
   fv[10] = 0.5;
   fv[11] = 1.5;
   fv[12] = 2.5;
   fv[13] = 9.9999;
   fv[14] = 99.95;
   fv[15] = 0.000123456;
   fv[16] = -2.675;
   fv[17] = 1e10;
   fv[18] = 16777216.0;
   fv[19] = 0.00001;
   fv[20] = 999999.4;
   fv[21] = 1.17549435e-38;
   fv[22] = 1.0 / zero;
   fv[23] = -1.0 / zero;
   for (i = 0; i < 24; i++) {
      f = fv[i];
      printf("%d: %f|%e|%g|%.0f|%.1e|%.3g|%#g|%#.0f|%#.0e\n", i, f, f, f, f, f, f, f, f, f);
      printf("   [%12.4f] [%-12.3e] [%012.2f] [%+g] [% G] [%E] [%.10g] [%G]\n", f, f, f, f, f, f, f, f);
   }
   f = 3.14159265;
   printf("%.20f\n%.30e\n%.12g\n", f, f, f);
   f = 1.4e-45;
   printf("%.60f\n%.55e\n", f, f);
   f = 3.4e38;
   printf("%f\n%.15e\n", f, f);
   f = 999999.5;                    /* rounds up to the next power of 10 */
   /* %g picks its style from the exponent after rounding: six digits turn 999999.5 into 1e+06, not
      1000000. */
   printf("%g %e %.0f %.3g %.2e\n", f, f, f, f, f);
   f = 0.0;
   printf("%.0e %#.0e %.0g %#.3g %g\n", f, f, f, f, f);
}
