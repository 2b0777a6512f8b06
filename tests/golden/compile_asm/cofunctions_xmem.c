/* Cofunctions in extended memory: the descriptor and body there, the bouncer
   in root that callers call, the prologue with no room after the caller's IX,
   the far return; a single-user one's loop chain fragments; one that
   #memmap xmem places. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
int seen;
xmem cofunc int step(int a) { yield; return a; }
xmem scofunc int turn(int id) { abandon { seen = 0; } yield; return id; }
#memmap xmem
cofunc int placed() { return 1; }
#memmap root
nodebug root void tasks() {
  int r;
  costate {
    waitfordone { r = step(3); turn(1); placed(); }
  }
}
