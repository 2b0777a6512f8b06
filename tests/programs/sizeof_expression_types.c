/* sizeof of an expression is the size of the type the expression has, the
   same type it has where its value is used, and the expression is not
   evaluated. */
struct pair { int a; long b; };
struct pair gp;
long lg;
struct pair make(int a) { struct pair p; p.a = a; p.b = a; return p; }
long twice(long x) { return x * 2; }

main()
{
   int i;
   char c;
   long *lp;
   int a[5];
   long (*fp)(long);
   i = 1;
   c = 2;
   lp = &lg;
   fp = twice;
   printf("%u %u %u %u\n", sizeof(i + lp), sizeof(lp + i), sizeof(lp - lp), sizeof(&a[1] - a));
   printf("%u %u %u\n", sizeof(fp(1)), sizeof(make(2)), sizeof(make(3).b));
   printf("%u %u %u\n", sizeof(*(c ? lp : (void *)0)), sizeof(*(c ? (void *)0 : lp)), sizeof(c ? lp : 0));
   printf("%u %u %u %u\n", sizeof(a), sizeof(a + 1), sizeof(c ? a : a), sizeof(*a));
   printf("%u %u %u %u\n", sizeof(lg == 0), sizeof(i < lg), sizeof(!lg), sizeof(lg && i));
   printf("%u %u %u %u\n", sizeof(i + lg), sizeof(c * 1.5), sizeof(lg = i), sizeof(c, lg));
   printf("%u %u %u\n", sizeof(i++), sizeof i++, sizeof(lg = twice(i++)));
   printf("%d %ld\n", i, lg);
}
