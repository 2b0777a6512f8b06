/* Stores into a global array through an index known at run time. */
int table[4];

void main() {
  int i;
  i = 9;
  table[i] = 1;
}
