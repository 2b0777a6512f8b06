/* Slices: the three words for __slice_entry, the jump round the body, yield,
   waitfor and abort through the slice routines, the exit; then the errors. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
char buf[64];
int n;
nodebug void tasks() {
  slice(buf, 64, 5) {
    yield;
    waitfor(n);
    abort;
  }
  slice(40, n) {
  }
}
nodebug void wrong() {
  char *p;
  slice { }
  slice(n, 3) { }
  slice(p, 40, 3) { }
  slice(buf 40, 3) { }
}
