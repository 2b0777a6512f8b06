// The project's message limit holds: Max Warnings Shown=2 lets the compile show
// three of the five narrowing warnings.
void main() {
  long big;
  char a, b, c, d, e;
  big = 70000L;
  a = big;
  b = big;
  c = big;
  d = big;
  e = big;
}
