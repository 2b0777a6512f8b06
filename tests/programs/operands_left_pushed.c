/* An operator whose right operand makes the result constant (x % 1, x * 0)
   leaves its left operand where a flush put it, on the stack: the locals read
   after it are still found; the constant is not mistaken for the value the
   left had loaded. */
char gc; int z; static int ti;
char f1() { return 255; }
xmem void body()
{
   int n0; float la[8]; int k;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (float)n0 * 539.5;
   z = 5;
   if (f1() / ((char)((int)gc % ((char)1)) & 127 | 1)) {
      if (la[7] > 1) printf("a1 %d\n", z); else printf("a0\n");
   }
   if (f1() + ((z + 1) * 0)) printf("b %ld\n", (long)la[3]);
   k = f1() + ((z + 1) % 1); printf("c %d %ld\n", k, (long)la[5]);
   while (f1() - ((z + 2) * 0) < 255) z++;
   printf("d %d %ld\n", z, (long)la[6]);
   k = (ti || 1) % 1; printf("e %d\n", k);
   if ((ti || z) % 1) printf("f1\n"); else printf("f0\n");
}
main() { body(); }
