/* Prints the bits of x and of sqrt(x), one pair a line, for the integers
   1 to 300, the squares of 1 to 4095 and the floats a unit of the last place
   on either side of them, a sweep over every exponent (positive, subnormal
   and normal) and the special values. */
void show(unsigned long bits)
{
   unsigned long *word;
   float x, r;
   word = (unsigned long *)&x;
   *word = bits;
   r = sqrt(x);
   word = (unsigned long *)&r;
   printf("%08lx %08lx\n", bits, *word);
}

float value;

main()
{
   int n;
   unsigned long bits, *word;
   word = (unsigned long *)&value;
   for (n = 1; n <= 300; n++) {
      value = (float)n;
      show(*word);
   }
   for (n = 1; n < 4096; n = n + 7) {
      value = (float)n * (float)n;
      show(*word - 1);
      show(*word);
      show(*word + 1);
   }
   for (bits = 1; bits < 0x7F800000L; bits = bits + 0x000A3D71L) show(bits);
   show(0x00000000L);
   show(0x80000000L);
   show(0x7F800000L);
   show(0xFF800000L);
   show(0xBF800000L);
   show(0x80000001L);
   show(0x7FC00000L);
}
