/* Kinds of function: interrupt entries with their exit routines, frames
   addressed through IX, a step function, functions compiled for size,
   and parameters of every size. */
int count;
nodebug interrupt void plain() { count++; }
nodebug interrupt reti void withreti() { count = 0; }
nodebug interrupt ret void withret() { }
nodebug useix int framed(int a, long b) { int t; t = a; return t; }
nodebug useix int noframe() { return count; }
nodebug useix long paramsonly(long l) { return l; }
nodebug void params(char c, long l, float f, int *p, int i) {
  c = 1;
  l = 2;
  f = 3;
  *p = i;
}
debug int stepped(int a) {
  if (a)
    a = 2;
  return a;
}
nodebug size int small(int a) { int t; t = a; return t; }
nodebug size useix int smallix(int a) { int t; t = a; return t; }
