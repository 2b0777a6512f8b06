/* Addresses made from arrays in watch expressions: an element's address
   and an array plus an offset are pointers; a named array and a row of a
   two-level array stay arrays; the address of an array points to one. */
int table[4];
int grid[2][3];
char word[6];

main()
{
   int local[3];
   table[1] = 5;
   grid[1][2] = 4;
   word[2] = 'k';
   local[1] = 2;
   printf("%d %d %c %d\n", table[1], grid[1][2], word[2], local[1]);
}
