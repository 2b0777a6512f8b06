/* Function, statement and costatement errors, each where the compiler
   stands; the statement after each compiles. */
typedef struct { char c[16]; } FuncBlk;
struct pt { int x, y; } gp;
int g;
struct pt (*sfp)();
cofunc int cf(int a) { return a; }
nodebug int structret() { return gp; g = 1; }
nodebug void vret() { return 1; g = 2; }
nodebug struct pt variadic(int n, ...) { return gp; }
Typed int typed(int a);
nodebug int typed(int a) { return a; }
nodebug interrupt int isr() { return 1; }
interrupt void isrp(int a) { }
nodebug void costates() {
  int v;
  costate always_on { g = 3; }
  costate bad junk { g = 4; }
  costate v { g = 5; }
  costate { waitfordone { 3; } g = 6; }
  costate { waitfordone cf(1) g = 7; }
  sfp();
  g = 9;
}
int last;
/* Last, as the open parenthesis stays open for the bracket check. */
nodebug void sliced() {
  slice(40, 5 { g = 8; }
}
