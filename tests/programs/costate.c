/* Costatements: an unnamed one (always on), named ones with init_on, with
   no option (off: never runs here) and always_on, one on a FuncBlk declared
   beforehand, yield, waitfor and abort. */
int dkPutc();
FuncBlk later;
static int ticks;
void step() { costate later always_on { dkPutc('L'); waitfor(ticks > 2); dkPutc('M'); } }
main()
{
   int i, n;
   n = 0;
   for (i = 0; i < 6; i++) {
      costate { dkPutc('a'); yield; dkPutc('b'); waitfor(n > 2); dkPutc('c'); }
      n++;
   }
   dkPutc('\n');
   for (i = 0; i < 4; i++) {
      costate one init_on { dkPutc('x'); yield; dkPutc('y'); }
      costate two { dkPutc('q'); }
      costate three always_on { dkPutc('0' + i); if (i == 1) abort; dkPutc('z'); }
   }
   dkPutc('\n');
   for (i = 0; i < 5; i++) { ticks++; step(); }
   dkPutc('\n');
}
