/* Cofunctions awaited by waitfordone and waitforfirstdone: arguments,
   locals, yield, waitfor, abort, returned values stored by the assignment
   form, the result of the expression, a cofunction that waits for another
   one, and CofuncMaxInstance. */
int dkPutc();
static int go;
cofunc int count(int from, int n)
{
   int k;
   for (k = 0; k < n; k++) { dkPutc('0' + from + k); yield; }
   return from + n;
}
cofunc int gate() { waitfor(go); dkPutc('g'); return 1; }
cofunc int quit(int when) { int k; for (k = 0; k < when; k++) yield; dkPutc('q'); abort; return 9; }
cofunc int inner(int v) { yield; return v + 1; }
cofunc int outer() { int x; x = 0; dkPutc('('); waitfordone { x = inner(4); } dkPutc(')'); return x + 2; }
main()
{
   int i, a, b, d;
   a = b = d = 0;
   for (i = 0; i < 9; i++) {
      costate {
         d = waitfordone { a = count(1, 3); b = gate(); };
         dkPutc(':'); dkPutc('0' + a); dkPutc('0' + b); dkPutc('0' + d);
         d = waitforfirstdone { a = count(3, 4); quit(1); };
         dkPutc('0' + (d < 0)); dkPutc('0' - d);
         waitfordone { a = outer(); }
         dkPutc('='); dkPutc('0' + a);
         abort;
      }
      if (i == 1) go = 1;
      dkPutc('.');
   }
   dkPutc('0' + CofuncMaxInstance(gate));
   dkPutc('\n');
}
