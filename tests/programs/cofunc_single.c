/* Single-user cofunctions: one caller at a time, the others wait until it is
   free; an instance its owner stops calling is ended by the loop chain
   (_loophead, once a pass) after its abandon block has run. Each pass of a
   loop prints a '.'. */
int dkPutc();
int r1, r2, r3;
scofunc int turn(int id)
{
   abandon { dkPutc('x'); }
   dkPutc('a' + id);
   yield;
   dkPutc('A' + id);
   return id * 2;
}
cofunc int quick() { return 7; }
main()
{
   int i;
   for (i = 0; i < 6; i++) {
      _loophead();
      costate { waitfordone { r1 = turn(1); } dkPutc('0' + r1); }
      costate { waitfordone { r2 = turn(2); } dkPutc('0' + r2); }
      dkPutc('.');
   }
   dkPutc('|');
   for (i = 0; i < 5; i++) {
      _loophead();
      costate { waitforfirstdone { r3 = turn(3); quick(); } dkPutc('q'); }
      dkPutc('.');
   }
   dkPutc('\n');
}
