/* Pointers to functions declared with prototypes: locals, globals, arrays,
   parameters and casts. */
int dkPutc();
void putn(int n) {
   /* Recursing on n / 10 before printing the last digit puts the digits in reading order: 42
      prints 4, then 2. A negative number prints its sign first. */
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
int twice(int v) { return v * 2; }
int negate(int v) { return -v; }
int addc(int v, char c) { return v + c; }
int (*gfp)(int);
int (*table[2])(int);
int apply(int (*f)(int), int v) { return f(v); }
/* The prototype in f's type converts the int 3 to the char that addc takes, so apply2(addc, 9)
   gives 12. */
int apply2(int (*f)(int v, char c), int v) { return (*f)(v, 3); }
main()
{
   int (*fp)(int);
   int (*fq)(int v, char c);
   int (*tab[2])(int);
   void *raw;
   fp = twice;
   putn(fp(21)); dkPutc(' ');
   fq = addc;
   putn((*fq)(40, 2)); dkPutc(' ');
   gfp = negate;
   putn(gfp(5)); dkPutc(' ');
   table[0] = twice; table[1] = negate;
   /* The inner call gives 8 and the outer one negates it to -8. */
   putn(table[1](table[0](4))); dkPutc(' ');
   tab[0] = negate; tab[1] = twice;
   putn(tab[1](tab[1](3))); dkPutc(' ');
   putn(apply(negate, 9)); dkPutc(' ');
   putn(apply2(addc, 9)); dkPutc(' ');
   raw = (void *)twice;
   /* A void * cannot be called, so the cast restores the type of twice before the call with 50
      gives 100. */
   putn(((int (*)(int))raw)(50));
   dkPutc('\n');
}
