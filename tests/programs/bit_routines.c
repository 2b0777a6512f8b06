/* The bit routines with bit numbers known only when the program runs:
   tests across the bytes of a long, then sets and clears, each giving the
   bit's old value. */
int dkPutc();

void puth(unsigned v) {
   int i;
   for (i = 12; i >= 0; i -= 4) dkPutc("0123456789ABCDEF"[(v >> i) & 15]);
}

main()
{
   unsigned long w;
   int n;
   w = 0x12345678L;
   for (n = 0; n < 32; n += 5) dkPutc('0' + BIT(&w, n));
   dkPutc(' ');
   dkPutc('0' + SET(&w, 31));
   dkPutc('0' + SET(&w, 0));
   dkPutc('0' + RES(&w, 3));
   dkPutc('0' + RES(&w, 4));
   dkPutc('0' + RES(&w, 4));
   dkPutc(' ');
   puth((unsigned)(w >> 16));
   puth((unsigned)w);
   dkPutc('\n');
}
