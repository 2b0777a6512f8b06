/* A function declared to return a char returns the low byte of its value. */
int gi, k;
char rec(char n, char a)
{
   if (n == 0) return a;
   return (int)rec(n - 1, (int)a - ((char)1)) - (char)n;
}
char g(int x) { return x - 1; }
xmem char h(long x) { return x * 3; }
main()
{
   k = gi | rec(2, (char)1); printf("%d\n", k);
   k = gi | g(0); printf("%d\n", k);
   k = g(0) + 1; printf("%d\n", k);
   k = h(100L) + 0; printf("%d\n", k);
   if (g(1)) printf("a1\n"); else printf("a0\n");
}
