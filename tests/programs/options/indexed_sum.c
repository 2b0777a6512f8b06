/* Array indexing in a loop: the run-time index checks and the optimisation
   for size change its code, not what it prints. */
int data[8];

int main() {
  int i, sum;
  sum = 0;
  for (i = 0; i < 8; ++i) data[i] = i * 3;
  for (i = 0; i < 8; ++i) sum += data[i];
  printf("%d\n", sum);
  return 0;
}
