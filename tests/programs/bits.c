/* The bit intrinsics BIT, SET and RES on memory with constant bit numbers
   (0 to 31: the byte is found from the bit number), and the interrupt
   priority intrinsics. */
int dkPutc();
char flags[4];
long word;
void putn(int n) {
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
main()
{
   int n;
   char *p;
   p = flags;
   SET(p, 0);
   SET(p, 10);
   SET(&word, 31);
   putn(flags[0]); dkPutc(' ');
   putn(flags[1]); dkPutc(' ');
   putn(BIT(p, 10)); putn(BIT(p, 9)); putn(BIT(&word, 31)); dkPutc(' ');
   SET(p + 1, 7);
   putn(flags[1]); dkPutc(' ');
   putn(BIT(flags, 0)); putn(BIT(flags, 1)); putn(BIT(flags, 15)); dkPutc(' ');
   RES(p, 0);
   RES(flags, 10);
   putn(flags[0]); putn(flags[1]); dkPutc(' ');
   ipset(1);
   n = BIT(&word, 31) + 1;
   ipres();
   putn(n);
   dkPutc('\n');
}
