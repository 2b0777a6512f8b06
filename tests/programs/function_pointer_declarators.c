/* Functions that return function pointers (their parameter list inside the
   declarator's parentheses), and typedefs of function types. */
typedef int FN(int);
typedef long LFN(long, int);
int twice(int v) { return 2 * v; }
int thrice(int v) { return 3 * v; }
long mix(long a, int b) { return a * 100 + b; }
/* Declares twice again through the function typedef, which must agree with the definition above. */
FN twice;
int (*getf(int which))(int);
int (*getf(int which))(int) { return which ? thrice : twice; }
/* The old-style parameter declaration follows the whole declarator. The choice is the reverse of
   getf's: pickf(1)(4) is 8, pickf(0)(4) is 12. */
static int (*pickf(which))(int) int which; { return which ? twice : thrice; }
int (*(*outer(void))(int))(int);
int (*inner2(int k))(int) { return k == 2 ? twice : thrice; }
/* In outer()(2)(10), outer yields inner2, inner2(2) yields twice, and the result is 20; with 3 it
   goes through thrice to 30. */
int (*(*outer(void))(int))(int) { return inner2; }
LFN *lp;
int apply(FN *f, int v) { return f(v); }
main()
{
   FN *fp;
   typedef int LOCALFN(int);
   LOCALFN *q;
   fp = getf(0);
   q = getf(1);
   lp = mix;
   printf("%d %d %d\n", fp(5), q(5), getf(1)(7));
   printf("%d %d\n", pickf(1)(4), pickf(0)(4));
   printf("%d %d\n", outer()(2)(10), outer()(3)(10));
   printf("%ld %d\n", lp(7L, 3), apply(twice, 21));
}
