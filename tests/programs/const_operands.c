/* Const objects as operands: their values behave as any other of their type. */
const long kl[4] = { 0L, -70000L, 5L, 1136255940L };
const int ki[2] = { -3, 7 };
const char kc = 200;
const unsigned ku = 40000u;
long gl; int gi; int n0;
main()
{
   gl = ~kl[0]; printf("%ld\n", gl);
   gl = ~kl[n0 + 2]; printf("%ld\n", gl);
   gl = -kl[1]; printf("%ld\n", gl);
   gi = ~ki[0]; printf("%d\n", gi);
   gi = -kc; printf("%d\n", gi);
   gi = ~kc; printf("%d\n", gi);
   gl = ~ku; printf("%ld\n", gl);
   gl = !kl[2] + !kl[0]; printf("%ld\n", gl);
   gl = (1 ? kl[1] : 5L) + (0 ? 2 : kc); printf("%ld\n", gl);
   gl = kl[3] >> ki[1]; printf("%ld\n", gl);
   gi = (kc + 1) / 3; printf("%d\n", gi);
}
