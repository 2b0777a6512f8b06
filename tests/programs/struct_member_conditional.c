/* A member of a structure that a call returns, read in a condition: in a
   conditional expression as a statement and as a value, in if, while and the
   logical operators, each time with the returned structure off the stack
   again (a structure of one byte takes one byte there, also when a call
   alone is the statement). The loops repeat each form far more often than
   a stack that kept the structure could hold. */
struct s { char i; };
struct s f(struct s p) { p.i++; return p; }
struct w { int a; char b; long c; };
struct w g(struct w p, int k) { p.a = p.a + k; p.b = p.b + 1; p.c = p.c - k; return p; }
int n, a, b;

int pick(struct w w, int k) { return (g(w, k).c < 0L) ? a : b; }

main()
{
   struct s s;
   struct w w;
   int i, v, count;
   long total;
   s.i = 0;
   w.a = 5; w.b = 'x'; w.c = 3L;
   a = 3; b = 4;
   (f(s).i == 1) ? (++n) : (n = 7); printf("%d ", n);
   (f(s).i == 2) ? (++n) : (n = 7); printf("%d ", n);
   v = (f(s).i == 1) ? a : b; printf("%d ", v);
   v = (f(s).i == 5) ? a : b; printf("%d ", v);
   if (f(s).i == 1) printf("yes "); else printf("no ");
   if (f(s).i) printf("yes "); else printf("no ");
   if (!f(s).i) printf("yes\n"); else printf("no\n");
   v = (g(w, 2).a == 7) ? (g(w, 1).b == 'y' ? 10 : 11) : 12; printf("%d ", v);
   printf("%d ", (g(w, 1).b == 'y') ? a : b);
   total = (g(w, 4).c > 0L) ? 100L : (long)g(w, 9).a; printf("%ld ", total);
   printf("%d %d ", pick(w, 2), pick(w, 4));
   if (f(s).i == 1 && g(w, 1).a == 6) printf("both "); else printf("not both ");
   if (f(s).i == 2 || g(w, 1).c == 2L) printf("one\n"); else printf("none\n");
   count = 0;
   for (i = 0; i < 3000; i++) {
      (f(s).i == 1) ? (++count) : (count = 0);
      (g(w, i).a > 0) ? (total = 1L) : (total = 2L);
      v = (f(s).i == 1) ? a : b;
      if (g(w, 1).b != 'y') count = -1;
      while (f(s).i == 2) count = -2;
      f(s);
      v = v + f(f(s)).i - 2;
   }
   printf("%d %ld %d\n", count, total, v);
}
