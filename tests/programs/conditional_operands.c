/* Conditional expressions over const objects and mixed types. */
const int k[2] = {3, 4};
const char kc = 7;
const long kl = 100000;
int g, r;
long lr;
main()
{
   g = 1;
   r = g ? k[1] : 5;
   printf("%d\n", r);
   r = g ? 5 : kc;
   printf("%d\n", r);
   r = !g ? (k[0] + g) : kc * 2;
   printf("%d\n", r);
   lr = g ? kl : k[1];
   printf("%ld\n", lr);
   /* Subtraction binds tighter than ?:, so the test is g - 1 = 0 and lr takes k[1], the int 4
      widened to long. */
   lr = g - 1 ? kl : k[1];
   printf("%ld\n", lr);
   lr = (g ? kc : kl) + 1;
   printf("%ld\n", lr);
}
