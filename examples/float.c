/* Single-precision arithmetic: a square root by Newton's method, a running
   sum, and the conversions to and from int, printed with a small formatter. */
int dkPutc();

void puts2(char *s) { while (*s) dkPutc(*s++); }

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}

/* x with three decimals, rounded. */
void putf(float x) {
   long milli;
   if (x < 0) { dkPutc('-'); x = -x; }
   milli = (long)(x * 1000.0 + 0.5);
   putn(milli / 1000);
   dkPutc('.');
   dkPutc('0' + (int)(milli / 100 % 10));
   dkPutc('0' + (int)(milli / 10 % 10));
   dkPutc('0' + (int)(milli % 10));
}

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
   int i;
   long k;
   puts2("sqrt(2) = "); putf(newton(2.0)); dkPutc('\n');
   puts2("sqrt(10) = "); putf(newton(10.0)); dkPutc('\n');
   sum = 0.0;
   for (i = 1; i <= 10; i++) sum += 1.0 / i;
   puts2("H(10) = "); putf(sum); dkPutc('\n');
   k = (int)-7.75;
   puts2("-7.75 as int = "); putn(k); dkPutc('\n');
   puts2("1000 / 8 as float = "); putf((float)1000 / 8); dkPutc('\n');
}
