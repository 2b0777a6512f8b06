/* A C main with a call, a loop and long arithmetic, printing through the
   BIOS's stdio output entry. */
int dkPutc();

int add(int a, int b) { return a + b; }

main()
{
   int i;
   long l;
   l = 100000L;
   for (i = 0; i < 3; i++) dkPutc('a' + i);
   dkPutc('0' + add(2, 3));
   if (l / 1000 == 100) dkPutc('L');
   dkPutc('\n');
}
