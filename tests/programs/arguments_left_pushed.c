/* An argument whose value an operator left on the stack (x * 1, x - 0, x / 1
   with a right operand that needed the registers) is counted with the
   argument bytes: the call takes them off again, and the locals read after
   it are still found. */
long gl1;
float gf;
struct S { long a; int b; } gs;
char fc(float x) { return (char)x; }
long fl(long x, int y) { return x + y; }
struct S fs(int b) { struct S s; s.a = 1000L * b; s.b = b; return s; }
long fsum(struct S s, long x) { return s.a + s.b + x; }
char body(int a)
{
   char c; long k; int i;
   for (i = 0; i < 3; i++) {
      c = fc(((float)a) * (gl1 = 2, 1));
      k = fl(((long)a) - (gl1 = 3, 0), a);
      printf("a %d %d %ld %ld\n", i, c, k, gl1);
      k = fl(((long)a) / (gl1 = i, 1), (int)(gf = a, 1) * 1);
      printf("b %d %ld %ld %ld\n", i, k, gl1, (long)gf);
      k = fsum(fs(a + i), ((long)a) * (gl1 = 4, 1));
      printf("c %d %ld %ld\n", i, k, gl1);
   }
   return c;
}
main()
{
   printf("%d\n", body(4));
   printf("%d\n", body(-7));
}
