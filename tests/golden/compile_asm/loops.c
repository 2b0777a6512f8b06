/* while, do and for loops: the test at the top, the test again at the
   bottom of a for loop, break and continue in each, loops without a test. */
int i, n;
nodebug void loops() {
  n = 20;
  while (i < 10) {
    if (i == 5) break;
    i++;
    continue;
  }
  do {
    if (n) continue;
    n--;
  } while (n > 0);
  for (i = 0; i < n; i++) {
    if (i == 3) continue;
    if (i == 4) break;
    n = n + 1;
  }
  for (i = 0; ; i++)
    n = i;
  for (; i; )
    n = 0;
  do ; while (0);
}
