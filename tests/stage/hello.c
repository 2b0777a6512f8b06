/* Narrows 70000 (0x11170) to a char, whose low byte 0x70 leaves 112. */
void main() {
  long big;
  char small;
  big = 70000L;
  small = big;
  printf("%d\n", small);
}
