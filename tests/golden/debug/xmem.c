/* A function in extended memory called from root code. */
int total;

xmem int twice(int n)
{
   int r;
   r = n + n;
   return r;
}

main()
{
   int k;
   for (k = 1; k < 3; k++) {
      total = total + twice(k);
   }
   k = 0;
}
