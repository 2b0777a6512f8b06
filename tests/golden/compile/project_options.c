/* Compiled with a project: run-time index and pointer checks off, optimised
   for size, warnings only the serious ones, and a define of the project's. */
int data[4];

int main() {
  int i;
  for (i = 0; i < 4; ++i) data[i] = i + STEP;
  return data[3];
}
