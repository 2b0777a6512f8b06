/* Running sums of the squares, printed one digit a line. */
int dkPutc();

int total;

int square(int n)
{
   return n * n;
}

main()
{
   int i;
   int s;
   total = 0;
   for (i = 1; i <= 4; i++) {
      s = square(i);
      total = total + s;
      dkPutc('0' + i);
   }
   dkPutc('\n');
}
