/* Functions in extended memory calling each other and root functions, with
   int, long and float arguments and results, recursion across the window,
   and a call through a function pointer. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}
void puti(int n) { putn((long)n); }
void sep() { dkPutc(' '); }

int rootAdd(int a, int b) { return a + b; }
int inc3(int v) { return v + 3; }

xmem int twice(int a) { return a * 2; }
xmem int sum3(int a, int b, int c) { return rootAdd(twice(a), b) + c; }
xmem long lmul(long a, int b) { return a * b; }
xmem long lfact(int n) { return n <= 1 ? 1L : lmul(lfact(n - 1), n); }
xmem float fscale(float x, int k) { return x * k + 0.5; }
xmem int fcut(float x) { return (int)fscale(x, 4); }
xmem char pick(char *s, int i) { return s[i]; }
xmem int apply(int (*f)(), int v) { return (*f)(v) + 1; }
xmem int depth(int n, int acc) { return n == 0 ? acc : depth(n - 1, acc + twice(n)); }

main()
{
   int (*fp)();
   fp = twice;
   puti(twice(21)); sep();
   puti(sum3(5, 6, 7)); sep();
   putn(lmul(100000L, 30)); sep();
   putn(lfact(12)); sep();
   puti(fcut(2.75)); sep();
   putn((long)(fscale(-1.5, 3) * 10)); sep();
   dkPutc(pick("xmem", 1)); sep();
   puti(apply(fp, 50)); sep();
   puti(apply(inc3, 8)); sep();
   puti(depth(10, 0));
   dkPutc('\n');
}
