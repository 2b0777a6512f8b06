/* Operands that a constant condition decides away are read, not compiled:
   nothing of their code may patch the statements that follow. */
long r, gl0;
unsigned gu;
int k;
long later(long v);
main()
{
   r = 5; gl0 = 5;
   r = (1 ? 72L : r + 129);
   printf("%ld\n", r);
   k = (0 && r + 129);
   printf("%d\n", k);
   k = (1 || later(r) + 129);
   printf("%d\n", k);
   gu = 0 ? gl0 == 5 : 4201u;
   printf("%u\n", gu);
   r = 0 ? later(r) * 3L : r - 2;
   printf("%ld\n", r);
   k = (0 && later(r)) + (1 || later(gl0 + 1));
   printf("%d\n", k);
   r = later(r) + (1 ? 10 : later(7L) / 2);
   printf("%ld\n", r);
}
long later(long v) { return v * 1000L + 7; }
