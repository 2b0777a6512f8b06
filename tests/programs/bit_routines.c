/* The bit routines with bit numbers known only when the program runs:
   tests across the bytes of a long, then sets and clears. */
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
   n = 31; SET(&w, n);
   n = 0; SET(&w, n);
   n = 3; RES(&w, n);
   n = 4; RES(&w, n);
   RES(&w, n);
   for (n = 0; n < 32; n += 5) dkPutc('0' + BIT(&w, n));
   dkPutc(' ');
   for (n = 29; n < 32; n++) dkPutc(BIT(&w, n) ? 'y' : 'n');
   for (n = 29; n < 32; n++) if (BIT(&w, n)) dkPutc('Y'); else dkPutc('N');
   dkPutc(' ');
   puth((unsigned)(w >> 16));
   puth((unsigned)w);
   dkPutc('\n');
}
