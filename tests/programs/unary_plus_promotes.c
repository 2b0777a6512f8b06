/* Unary plus promotes its operand as unary minus and complement do: +c of an
   unsigned char is an int, so +a + b of 200 and 100 is 300 and sizeof(+a) is
   2. Each unary operator on each integer type inside a wider sum. */
unsigned char ga, gb;
int main()
{
   unsigned char a, b;
   int i;
   unsigned u;
   long l, r;
   unsigned long m;
   a = 200; b = 100; ga = 255; gb = 1;
   i = -3; u = 65535; l = -70000L; m = 4000000000UL;
   r = +a + b;
   printf("%ld %ld %ld\n", r, (long)(+ga + gb), (long)(+a + +b));
   printf("%d %d %d %d %d\n", sizeof(+a), sizeof(-a), sizeof(~a), sizeof(+'x'), sizeof(+i));
   printf("%d %d %d %d\n", sizeof(+u), sizeof(+l), sizeof(+m), sizeof(+ga));
   printf("%ld %ld %ld %ld\n", (long)(-a + b), (long)(~a + b), (long)(!a + b), (long)(+a - b - b - b));
   printf("%ld %ld %ld %ld\n", (long)(+i + l), (long)(-i + l), (long)(~i + l), (long)(!i + l));
   printf("%ld %ld %ld %ld\n", (long)(+u + l), (long)(-u + l), (long)(~u + l), (long)(!u + l));
   printf("%lu %lu %lu %lu\n", +m + a, -m + a, ~m + a, (unsigned long)(!m + a));
   printf("%ld %ld\n", (long)(+(unsigned char)300 + (unsigned char)300), (long)(+'\377' + '\1'));
   printf("%u %u\n", +a * b, +ga << 2);
   return 0;
}
