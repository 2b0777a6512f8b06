/* Run-time index checks: indexes inside the bound pass (the edges, a char
   index, a computed one, a row of a two-dimensional array); a negative one
   stops the program with the index error at its line. */
int dkPutc();
int arr[5];
char text[3];
int grid[2][3];
void putn(int n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
main()
{
   int i, j, k;
   unsigned char c;
   for (i = 0; i < 5; i++) arr[i] = i * 10;
   c = 4;
   putn(arr[0] + arr[c]); dkPutc(' ');
   i = 2; j = 2;
   putn(arr[i * 2 - 1]); dkPutc(' ');
   text[i] = 'z'; dkPutc(text[i]); dkPutc(' ');
   grid[1][j] = 7; putn(grid[1][j]); dkPutc('\n');
   k = -1;
   arr[k] = 1;
   putn(99);
}
