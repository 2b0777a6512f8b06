/* Library functions listed by #precompile are compiled at the directive,
   once, and called as any other function; the functions defined after it go
   to extended memory without debug code. (The trivial warnings that the
   directive gives in a program are off: precompile.cfg.) */
int dkPutc();

void show(int v) {
  dkPutc('0' + v / 10);
  dkPutc('0' + v % 10);
  dkPutc('\n');
}

#precompile isdigit, toupper, abs

int twice(int v) { return abs(v) * 2; }

int main() {
  show(isdigit('7') != 0);
  show(isdigit('x') != 0);
  dkPutc(toupper('q'));
  dkPutc('\n');
  show(twice(-21));
  show(abs(-7) + isdigit('0'));
  return 0;
}
