/* The difference and comparisons of a call's result with the address of a
   local, for each size of pointee: the call's pointer is kept while the
   address is made. */
long *idl(long *p) { return p + 3; }
int *idi(int *p) { return p + 3; }
char *idc(char *p) { return p + 3; }
float *idf(float *p) { return p + 3; }

main()
{
   long x[4];
   int y[4];
   char z[4];
   float f[4];
   long s;
   int d;
   d = idl(&s) - &s; printf("%d %d ", d, idl(&s) == &s + 3);
   d = idl(&x[0]) - &x[0]; printf("%d ", d);
   d = idl(x) - x; printf("%d ", d);
   d = &x[0] - idl(&x[0]); printf("%d ", d);
   d = idi(&y[0]) - &y[0]; printf("%d ", d);
   d = idc(&z[0]) - &z[0]; printf("%d ", d);
   d = idf(&f[0]) - &f[0]; printf("%d\n", d);
   printf("%d %d %d ", idl(&x[0]) == &x[0] + 3, idl(&x[0]) != &x[0] + 3, idl(&x[0]) == &x[0]);
   printf("%d %d %d ", idl(&x[0]) > &x[0], idl(&x[0]) < &x[0] + 1, idl(&x[0]) >= &x[3]);
   printf("%d %d\n", idi(&y[0]) == &y[0] + 3, idf(&f[0]) == &f[3]);
}
