/* A recursion whose 1 KB frames grow the stack past its area: the board
   stops it with run-time error 230 where the stack leaves its area. */
int depth(int n)
{
   char pad[1024];
   pad[0] = n;
   if (n == 0) return 0;
   return depth(n - 1) + pad[0];
}

main()
{
   int v;
   v = depth(50);
   v++;
}
