/* for loops of functions without debug code: the condition once before the
   body and again at the bottom after the increment, with a branch back to
   the body. An empty condition ends the body with a jump back to it; with
   an empty increment continue goes to the bottom test. */
int i, n, s;
nodebug void loops() {
  for (i = 0; i < n; i++) s = s + i;
  for (i = 0; ; i++) {
    if (i == n) break;
  }
  for (i = 0; i < n; ) {
    i++;
    if (i == 2) continue;
    s++;
  }
  for (;;) {
    if (s) break;
    s++;
  }
  for (; i; i--)
    ;
  for (i = 0; i < 3; i++)
    for (n = 0; n < i; n++) s++;
}
