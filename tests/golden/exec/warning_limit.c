// The project's message limit holds: Max Warnings Shown=2 lists two of the
// five narrowing warnings and says that more came.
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
