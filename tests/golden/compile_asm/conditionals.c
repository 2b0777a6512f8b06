/* if and else: the branch on false, the jump over else, no jump after a
   branch that cannot fall through, conditions of every type. */
int i;
char c;
long l;
float f;
int *p;
nodebug void tests() {
  if (i) i = 1;
  if (c) c = 2; else c = 3;
  if (l) return;
  else l = 4;
  if (f) goto out;
  else i = 5;
  if (p) { i = 6; } else if (i > 7) { i = 8; } else { i = 9; }
  if (i == 10 && c != 11 || l < 12) i = 13;
  if (!i) i = 14;
out:
  ;
}
