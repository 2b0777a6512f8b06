/* A recursion 50 deep with 1 KB of locals a call grows the stack far past
   its 4 KB: the simulated board stops it with run-time error 230 before it
   overwrites the program's data, and what was printed before stays. */
int marker;

int depth(int n)
{
   char pad[1024];
   pad[0] = n;
   if (n == 0) return marker;
   return depth(n - 1) + pad[0];
}

main()
{
   marker = 7;
   printf("start\n");
   printf("%d\n", depth(50));
}
