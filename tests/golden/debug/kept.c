/* Watches and a breakpoint kept over a reset and over the restart after a
   run-time error (the index runs out of the table). */
int g;
int table[4];

int bump(int n)
{
   int r;
   r = n + 1;
   return r;
}

main()
{
   int i;
   g = 4;
   g = bump(g) * 2;
   i = g - 6;
   table[i] = g;
}
