/* Call errors, each where the compiler stands; the statement after each
   compiles. */
int g;
int f1(int a);
nodebug void calls() {
  g = f1(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  g = 1;
  g = f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(f1(1))))))))))))))))))));
  g = 2;
}
/* Last, as the open parenthesis stays open for the bracket check. */
nodebug void unclosed() {
  g = f1(1;
}
