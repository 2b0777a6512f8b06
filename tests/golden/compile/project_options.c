/* Compiled with a project: run-time index and pointer checks off, optimised
   for size, warnings only the serious ones, a define of the project's, and
   Include BIOS at its default (off): the image files hold the program alone. */
int data[4];

int main() {
  int i;
  for (i = 0; i < 4; ++i) data[i] = i + STEP;
  return data[3];
}
