/* The float functions of the math library over a table of arguments,
   printed to 5 significant digits (the expected text is the host's float
   functions printed the same way). */
float xs[14];

main()
{
   int i, e;
   float x, zero, fraction;
   zero = 0.0;
   xs[0] = 0.0;
   xs[1] = 0.5;
   xs[2] = 1.0;
   xs[3] = 2.0;
   xs[4] = 3.14159265;
   xs[5] = -0.75;
   xs[6] = 10.0;
   xs[7] = -2.5;
   xs[8] = 100.0;
   xs[9] = 1e-3;
   xs[10] = 1234.5678;
   xs[11] = -40.0;
   /* 7.0e-39 lies below the smallest normal single, about 1.18e-38, so this entry is a subnormal. */
   xs[12] = 7.0e-39;
   xs[13] = 1e30;
   for (i = 0; i < 14; i++) {
      x = xs[i];
      printf("%g: fabs %.5g floor %.5g ceil %.5g sqrt %.5g\n", x, fabs(x), floor(x), ceil(x), sqrt(fabs(x)));
      /* Of the table only 1e30 fails this test, so its sin line is left out. */
      if (fabs(x) < 1e4)
         printf("   sin %.5g cos %.5g tan %.5g atan %.5g\n", sin(x), cos(x), tan(x), atan(x));
      printf("   exp %.5g log %.5g log10 %.5g\n", exp(x), log(fabs(x)), log10(fabs(x)));
      /* The call stands before the printf because the order in which arguments are evaluated is
         unspecified, and e must be set before it is passed. For 10.0 the fraction is 0.625 and e
         is 4. */
      fraction = frexp(x, &e);
      printf("   pow2 %.5g pow(1.5) %.5g pow(x,3) %.5g pow(x,-2) %.5g frexp %.5g %d ldexp %.5g\n",
             pow(2.0, x), pow(1.5, x), pow(x, 3.0), pow(x, -2.0), fraction, e, ldexp(x, 5));
   }
   /* A NaN is the only value unequal to itself, so x != x prints 1 for it. */
   x = sqrt(-1.0);
   printf("%d ", x != x);
   x = log(-1.0);
   printf("%d ", x != x);
   x = pow(-8.0, 1.0 / 3.0);
   printf("%d %g\n", x != x, log(zero));
   printf("%g %g %g %g\n", exp(100.0), exp(-200.0), pow(zero, -1.0), pow(2.0, 0.5));
   printf("%g %g %g %g %g\n", atan2(1.0, 1.0), atan2(1.0, -1.0), atan2(-1.0, -1.0), atan2(0.0, 0.0), atan2(-2.0, 0.0));
   printf("%g %g %g %g\n", floor(-0.5), ceil(-0.5), floor(2.0e9), ceil(1e-30));
   printf("%.7g %.7g %.7g %.7g\n", sqrt(2.0), sqrt(1e-40), sqrt(3e38), sqrt(3.4e38));
   /* The squares add up to 1 only if sin and cos reduce the large argument to the same angle. */
   printf("%.5g\n", cos(1e7) * cos(1e7) + sin(1e7) * sin(1e7));
}
