/* Calls through a parenthesised function name, through its address, through
   '*', and through the name or a pointer cast to a pointer-to-function type:
   each calls the function with the arguments converted as its type says. */
long twice(long x) { return x * 2; }
int add(int a, int b) { return a + b; }
xmem long thrice(long x) { return x * 3; }
char low(int v) { return v; }

main()
{
   long (*lp)(long);
   long (*lq)(long);
   int (*ip)(int, int);
   long n;
   int c;
   n = 70000;
   lp = twice;
   ip = add;
   printf("%ld %ld %ld\n", (twice)(n), (&twice)(n + 1), (*twice)(n + 2));
   printf("%ld %ld\n", ((long (*)(long))twice)(n), ((long (*)(long))&twice)(3));
   printf("%ld %ld %ld\n", (thrice)(n), (&thrice)(5), ((long (*)(long))thrice)(7));
   printf("%d %d %d\n", (add)(2, 3), (&add)(-4, 1), ((int (*)(int, int))add)(100, 23));
   printf("%ld %d\n", ((long (*)(long))lp)(n), ((int (*)(int, int))ip)(7, 8));
   printf("%d %d\n", (low)(0x1234) + 1, ((char (*)(int))low)(0x4321) + 1);
   printf("%ld\n", (twice)((add)(20000, 20000)));
   lq = (*lp);
   printf("%ld %ld %ld\n", ((long (*)(long))(*lp))(5), lq(6), (*(*lp))(7));
   for (c = 0; c < 2; c++)
      printf("%ld %ld %ld\n", (c ? thrice : twice)(3), (c ? lp : thrice)(4), (c ? twice : lp)(5));
}
