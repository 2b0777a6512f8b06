/* Local declarations: auto on the stack, static and register variables in
   static storage (the registers saved on entry and put back on return), a
   static constant, and #class switching the default class. */
nodebug int locals(int a) {
  int x;
  char c;
  long l;
  static int s;
  static const int sc = 5;
  register int r;
  char buf[3];
  x = a;
  c = 1;
  l = x;
  s = sc;
  r = s;
  buf[1] = c;
  return x + r;
}
#class static
nodebug int statics() {
  int n;
  auto int m;
  n = 7;
  m = n;
  return m;
}
#class auto
nodebug void registers() {
  register int r1, r2, r3;
  register unsigned r4;
  r1 = 1;
  r4 = r1;
}
