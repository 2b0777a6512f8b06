/* Loops forever on an empty body, so main never returns. */
void main() {
  for (;;) {
  }
}
