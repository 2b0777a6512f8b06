/* A conditional whose operands are a pointer to void and a pointer to an
   object (or an array) is a pointer to void. */
int numbers[4];
long big[2];

main()
{
   void *vp;
   void *r;
   int c;
   int *ip;
   numbers[0] = 11; numbers[1] = 22; numbers[2] = 33; numbers[3] = 44;
   big[0] = 123456L; big[1] = -7L;
   vp = big;
   for (c = 0; c < 2; c++) {
      r = c ? numbers : vp;
      printf("%d ", r == (void *)numbers);
      r = c ? vp : &numbers[2];
      printf("%d ", r == (void *)big);
      ip = c ? vp : numbers + 1;
      printf("%d ", c ? (int)*(long *)ip : *ip);
   }
   printf("%u %u\n", sizeof(c ? numbers : vp), sizeof(c ? vp : big));
}
