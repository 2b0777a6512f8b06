/* Structures of one, two and three bytes taken by value and returned, also
   after other parameters and through several calls in one expression. */
struct s1 { char i; };
struct s2 { char a; char b; };
struct s3 { char a; int b; };
struct s1 id1(struct s1 p) { return p; }
struct s1 inc1(int k, struct s1 p) { p.i += k; return p; }
struct s2 id2(struct s2 p) { return p; }
struct s2 mix2(struct s1 x, int k, struct s2 p) { p.a += x.i; p.b -= k; return p; }
struct s3 id3(struct s3 p) { return p; }
struct s1 make1(char c) { struct s1 r; r.i = c; return r; }
int sum1(struct s1 a, struct s1 b) { return a.i + b.i; }
main()
{
   struct s1 a, b;
   struct s2 c, d;
   struct s3 e, f;
   int n;
   a.i = 5;
   b = id1(a);
   printf("%d\n", b.i);
   b = inc1(3, a);
   printf("%d %d\n", b.i, inc1(10, id1(b)).i);
   c.a = 7; c.b = 200;
   d = id2(c);
   printf("%d %d\n", d.a, d.b);
   d = mix2(a, 50, c);
   printf("%d %d\n", d.a, d.b);
   e.a = 9; e.b = -1234;
   f = id3(e);
   printf("%d %d\n", f.a, f.b);
   printf("%d\n", sum1(make1(40), id1(make1(2))));
   for (n = 0; n < 3; n++) a = inc1(n, a);
   printf("%d\n", a.i);
}
