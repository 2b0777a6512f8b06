/* A ?: of two chars stays a char: with c and d 200, (k ? c : d) + c adds two
   chars and keeps the low 8 bits when stored in a char or a long (C gives
   400). Cast one branch to int for C's sum. */
main()
{
   unsigned char c, d;
   int k;
   long sum;
   c = 200;
   d = 200;
   k = 1;
   sum = (k ? c : d) + c;
   printf("%ld\n", sum);
   sum = (k ? (int)c : d) + c;
   printf("%ld\n", sum);
}
