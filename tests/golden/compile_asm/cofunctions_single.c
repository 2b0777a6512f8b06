/* Single-user cofunctions: the prologue and exit through scofprolog_ and
   scofepilog_, the everytime and abandon blocks before the body, the loop
   chain fragments; a call in a waitfordone with its busy byte; the errors of
   the blocks. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
int seen;
nodebug void first() { seen = 1; }
scofunc int turn(int id)
{
  everytime { seen++; }
  abandon { seen = 0; }
  yield;
  return id;
}
nodebug void user() {
  int r;
  costate {
    waitfordone { r = turn(1); turn(2); }
  }
}
cofunc int wrong(int n)
{
  everytime { yield; abort; waitfor(n); return 1; goto out; }
  everytime { }
  abandon { }
  abandon { }
  abandon seen = 1;
out:
  return n;
}
