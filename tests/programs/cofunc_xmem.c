/* Cofunctions in extended memory, entered through their root bouncers:
   arguments, locals, yield, an everytime block, returned values, one that
   waits for another, an indexed one, a single-user one whose abandon block
   runs from the loop chain, and ones that #memmap xmem places. Each pass of
   a loop prints a '.'. */
int dkPutc();
int ticks;
#memmap xmem
cofunc int late(int v) { yield; yield; return v + 3; }
cofunc int quick() { return 7; }
#memmap root
xmem cofunc int count(int from, int n)
{
   int k;
   everytime { ticks++; }
   for (k = 0; k < n; k++) { dkPutc('0' + from + k); yield; }
   return from + n;
}
xmem cofunc int inner(int v) { yield; return v + 1; }
xmem cofunc int outer() { int x; x = 0; dkPutc('('); waitfordone { x = inner(4); } dkPutc(')'); return x + 2; }
xmem cofunc int twice[2](int v) { yield; return v * 2; }
xmem scofunc int turn(int id)
{
   abandon { dkPutc('x'); }
   dkPutc('a' + id);
   yield;
   dkPutc('A' + id);
   return id;
}
main()
{
   int i, a, b, c, d;
   a = b = c = d = 0;
   for (i = 0; i < 6; i++) {
      _loophead();
      costate {
         d = waitfordone { a = count(1, 3); b = late(2); };
         dkPutc(':'); dkPutc('0' + a); dkPutc('0' + b); dkPutc('0' + d);
         waitfordone { a = outer(); c = twice[1](3); }
         dkPutc('='); dkPutc('0' + a); dkPutc('0' + c);
         waitfordone { b = turn(2); }
         dkPutc('0' + b);
         abort;
      }
      dkPutc('.');
   }
   dkPutc('|');
   for (i = 0; i < 5; i++) {
      _loophead();
      costate { waitforfirstdone { b = turn(3); quick(); } dkPutc('q'); }
      dkPutc('.');
   }
   dkPutc('0' + ticks);
   dkPutc('\n');
}
