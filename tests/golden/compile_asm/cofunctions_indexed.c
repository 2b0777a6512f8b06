/* Indexed cofunctions: the descriptor with a frame an instance, the state
   block found from IX, resume records stored through HL; calls with a
   constant and a computed index; the errors. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
int CofuncMaxInstance();
int go;
cofunc int worker[2](int a) { int t; t = a; yield; waitfor(go); return t; }
cofunc int single() { return 1; }
nodebug void user() {
  int i, r;
  costate {
    waitfordone { r = worker[0](3); worker[i + 1](4); }
  }
  go = CofuncMaxInstance(worker);
}
cofunc int bad[2]()
{
  costate { yield; }
  return 0;
}
nodebug void wrong() {
  costate {
    waitfordone { single[0](); }
    waitfordone { worker(1); }
    waitfordone { worker[2](1); }
  }
}
