/* Sums twice(k) for k = 1 to 3 into big (2 + 4 + 6 = 12), while twice sets locals of several types
   and counts its calls in a static. */
long big;

int twice(int n)
{
   int r;
   char c;
   long w;
   float g;
   static int calls;
   r = n + n;
   c = 'z';
   w = -5L;
   g = 2.5;
   calls++;
   return r;
}

main()
{
   int k;
   int sum;
   sum = 0;
   for (k = 1; k < 4; k++) {
      sum = sum + twice(k);
   }
   big = sum;
}
