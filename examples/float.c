/* Single-precision arithmetic: a square root by Newton's method, a running
   sum, and the conversions to and from int. */
float newton(float v) {
   float x;
   int i;
   x = v;
   for (i = 0; i < 20; i++) x = (x + v / x) / 2.0;
   return x;
}

main()
{
   float sum;
   int i, k;
   printf("sqrt(2) = %.3f\n", newton(2.0));
   printf("sqrt(10) = %.3f\n", newton(10.0));
   sum = 0.0;
   for (i = 1; i <= 10; i++) sum += 1.0 / i;
   printf("H(10) = %.3f\n", sum);
   k = (int)-7.75;
   printf("-7.75 as int = %d\n", k);
   printf("1000 / 8 as float = %.3f\n", (float)1000 / 8);
}
