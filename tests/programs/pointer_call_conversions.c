/* A call through a pointer to a prototyped function converts its arguments
   to the parameter types, as a direct call does: int to long and to float,
   long and float to int, char widened, through locals, globals, parameters,
   arrays, structure members and typedefs. */
typedef float (*Scale)(float, int);
struct ops { long (*add)(long, int); Scale scale; };
long fl(long a, int b) { return a * 100000L + b; }
float ff(float x, int n) { return x * n; }
int fi(int a, char c, long l) { return a + c + (int)(l >> 16); }
long (*gadd)(long, int);
struct ops gops;
long via(long (*p)(long, int), int a, int b) { return p(a, b); }
main()
{
   long (*g)(long, int);
   float (*h)(float, int);
   int (*k)(int, char, long);
   long (*tab[2])(long, int);
   Scale s;
   struct ops o, *op;
   int i;
   long l;
   float f;
   i = 11; l = 70000L; f = 2.5;
   g = fl;
   printf("%ld %ld\n", g(33, 11), g(i, l));
   h = ff;
   printf("%d %d\n", (int)h(3, 2), (int)h(i, f));
   k = fi;
   printf("%d\n", k(l, 300, 65536L * 3));
   gadd = fl;
   printf("%ld\n", (*gadd)(7, 8));
   tab[1] = fl;
   printf("%ld\n", tab[1](i, 1));
   s = ff;
   printf("%d\n", (int)s(4, 3));
   o.add = fl; o.scale = ff;
   op = &o;
   printf("%ld %d\n", op->add(5, 6), (int)o.scale(7, 2));
   gops.add = fl;
   printf("%ld\n", gops.add(9, 9));
   printf("%ld\n", via(fl, 12, 13));
}
