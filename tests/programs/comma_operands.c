/* The comma operator stands as the middle operand of ?: and inside brackets,
   also within a call's argument, where only the commas outside brackets and
   outside a ?: part the arguments. */
int arr[3][4];
int calls;
int one(int v) { return v + 1; }
int two(int a, int b) { return a * 10 + b; }
int tick(int v) { calls++; return v; }
int main()
{
   int i, j, k, r;
   i = 1; j = 2; k = 1;
   arr[2][3] = 7; arr[1][2] = 5;
   r = k ? i, j : 9;
   printf("%d\n", r);
   r = 0 ? i, j : 9;
   printf("%d\n", r);
   r = 1 ? i, j : 9;
   printf("%d\n", r);
   r = k ? tick(4), tick(5), 6 : tick(7);
   printf("%d %d\n", r, calls);
   printf("%d %d\n", one(arr[i, 2][j, 3]), two(arr[0, 1][i, 2], arr[j, 2][3]));
   printf("%d %d\n", one(k ? i, j : 9), two(k ? i, 3 : 4, 5));
   printf("%d\n", two(!k ? 1, 2 : 3, k ? 4 : 5));
   printf("%d\n", two((i, j), arr[(i, 2)][3]));
   return 0;
}
