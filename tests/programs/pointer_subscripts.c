/* Subscripts through pointers with computed indices. */
unsigned gu0; int j;
long la[8]; int b[6];
/* The mask keeps both indices within 0 to 7; with gu0 at 3 the stores go to p[3] and p[4]. */
void store(long *p) { p[gu0 & 7] = 5; p[(gu0 + 1) & 7] = -6; }
/* For pick(b, 2) this is 4 * 100 + 2 * 10 + 7 = 427. */
int pick(int *p, int k) { return p[k + 1] * 100 + p[k - 1] * 10 + p[k * 2]; }
main()
{
   int *p; char cs[4]; char *cp; long *lp;
   b[0] = 1; b[1] = 2; b[2] = 3; b[3] = 4; b[4] = 7; b[5] = 9;
   gu0 = 3; store(la);
   printf("%ld %ld\n", la[3], la[4]);
   p = b; j = 1;
   printf("%d %d %d\n", p[j + 1], p[j - 1], *(p + j + 1));
   printf("%d\n", pick(b, 2));
   p[j * 2 + 1] = p[j + 3] + p[5 - j];
   printf("%d\n", b[3]);
   cs[0] = 10; cs[1] = 20; cs[2] = 30; cs[3] = 40;
   cp = cs;
   printf("%d %d\n", cp[j + 2], cp[3 - j] + cp[j]);
   lp = la;
   /* With j at 1 both operands are la[3], so la[5] becomes 5 * 3 + 5 = 20. */
   lp[j + 4] = lp[j + 2] * 3 + lp[j * 3];
   printf("%ld\n", la[5]);
}
