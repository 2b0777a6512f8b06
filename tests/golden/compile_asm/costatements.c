/* Costatements: state blocks, entry and exit code, yield, abort and the
   start-up table of the global initialisation chain. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
FuncBlk named;
nodebug void tasks() {
  for (;;) {
    costate {
      yield;
      abort;
    }
    costate named init_on {
      yield;
    }
    costate later {
    }
  }
}
nodebug void outside() {
  yield;
  abort;
  costate junk { }
}
