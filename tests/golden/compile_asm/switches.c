/* switch: the jump to the dispatch, the case table after the call of the
   dispatch routine, default, fall-through, break, a switch in a loop and a
   switch of a char and of a long. */
int k, r;
char ch;
long big;
nodebug void pick() {
  r = 0;
  switch (k) {
  case 1: r = 10; break;
  case -2:
  case 300: r = 20;
  default: r++;
  }
  while (k) {
    switch (ch) {
    case 'a': continue;
    case 'b': break;
    }
    k--;
  }
  switch (big) {
  case 7: r = 7;
  }
  switch (k) {
  default: r = 1;
  }
  switch (k) { }
}
