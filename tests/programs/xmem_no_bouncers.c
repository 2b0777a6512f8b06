/* Functions in extended memory without root bouncers (the No Bouncers
   option): far calls straight into them, their addresses taken before and
   after their definitions (root stubs), a pointer kept in static data and
   called from another function, addresses in an xdata table, a long
   parameter and result, a function that #memmap xmem places, and a
   cofunction in extended memory. */
xmem int sub3(int a, int b, int c);
int (*kept)(int, int);
xmem long scale(long v, int k) { return v * k; }
xmem int add(int a, int b) { return a + b; }
int callWith(int (*f)(int, int), int a, int b) { return f(a, b); }
xdata table { sub3, add };
#memmap xmem
int twice(int x) { return x + x; }
#memmap root
xmem cofunc int slow(int v) { yield; yield; return v + 1; }
main()
{
   int (*f)(int, int, int);
   int (*g)(int);
   int i, r;
   f = sub3;
   g = twice;
   kept = add;
   printf("%d %d %d\n", f(10, 3, 2), g(21), kept(3, 4));
   printf("%d %ld %d\n", callWith(add, 40, 2), scale(100000L, 3), sub3(9, 4, 1));
   printf("%d %d %d\n", g == twice, f == sub3, kept == add);
   xmem2root(&f, table, 2);
   xmem2root(&kept, table + 2, 2);
   printf("%d %d %d\n", f(20, 5, 1), kept(20, 5), f == sub3);
   r = 0;
   for (i = 0; i < 5; i++) {
      costate { waitfordone { r = slow(5); } abort; }
   }
   printf("%d\n", r);
}
xmem int sub3(int a, int b, int c) { return a - b - c; }
