/* A long constant stored in an int warns (807) only when the int cannot hold
   its value: -32768 (the negated long 32768), -1L and 32767L fit. */
int i, j, k;
main()
{
   i = -32768;
   j = -1L;
   k = 32767L;
   printf("%d %d %d\n", i, j, k);
   i = 40000L;
   j = -32769L;
   printf("%d %d\n", i, j);
}
