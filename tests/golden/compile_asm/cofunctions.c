/* Cofunctions: the descriptor, the prologue through cofprolog_, yield,
   waitfor and abort leaving for the common exit, the return through
   cofepilog_; a waitfordone with the call protocol; the errors. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
int CofuncMaxInstance();
int go;
cofunc int step(int a) { int t; t = a; yield; waitfor(go); if (t) abort; return t; }
nodebug void tasks() {
  int r;
  costate {
    r = waitfordone { r = step(3); };
    waitforfirstdone { step(4) };
  }
}
cofunc int many[3]() { return 0; }
nodebug void wrong() {
  go = 0;
  step(1);
  costate {
    waitfordone { go; };
    waitfordone { step(1); step(2); };
  }
  waitfordone { step(1); };
  go = CofuncMaxInstance(step) + CofuncMaxInstance(go);
}
