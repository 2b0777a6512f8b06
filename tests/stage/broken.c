/* Declares one local in main and does nothing else with it. */
void main() {
  int x
}
