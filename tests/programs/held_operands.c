/* A value held in registers for an operator stays intact while the other
   operand is computed, converted or tested. */
int i0, i2, k;
long l0, m0, r;
unsigned gu;
unsigned long gm0;
long *ql;
int *qi;
unsigned long am[4];
unsigned long *pm;
struct U { char c; unsigned u; };
main()
{
   struct U lu;
   i0 = -1000; l0 = 5; i2 = 2; m0 = 498;
   /* The long 4 is held while the int -999 is sign-extended, giving -995. */
   r = (l0 - 1) + (i0 + 1);
   printf("%ld\n", r);
   r = (l0 * 3) - (i0 - 1);
   printf("%ld\n", r);
   k = (i0 + 1) + (m0 ? i2 : 3);
   printf("%d\n", k);
   k = (i0 - 1) * (m0 ? i2 : 3) + (l0 && m0);
   printf("%d\n", k);
   r = (l0 + m0) * (i2 + 1);
   printf("%ld\n", r);
   gu = 0; gm0 = 0;
   /* The unsigned arm makes the whole choice unsigned, so 35432 widens without a sign. */
   gm0 += gu ? 1 : 35432u;
   printf("%lu\n", gm0);
   r -= i2 ? i2 * 2 : -7;
   printf("%ld\n", r);
   r *= i2 > 1 ? 3 : 4;
   printf("%ld\n", r);
   /* From here *ql is r itself, so each later store to r changes that operand. */
   r = -1; ql = &r; qi = &i2;
   printf("%ld %ld %ld\n", (l0 + 1) & *ql, (l0 + 1) | *ql, (l0 * 2) - *ql);
   printf("%d %d %d\n", (i0 + 1) & *qi, (i0 + 1) - *qi, *qi - (i0 * 5));
   r = 0; l0 = 3;
   /* The shift makes l0 12 before the comparison; 0 >= 12 fails and r stays 0. */
   if (*ql >= (l0 <<= 2)) r = 2;
   printf("%ld %ld\n", r, l0);
   l0 = 3;
   /* r is still 0 when read through ql: (0 < 5) + 0 * 490 gives 1. */
   r = (*ql < (l0 += 2)) + *ql * (m0 -= 8);
   printf("%ld %ld %ld\n", r, l0, m0);
   pm = am; am[2] = 65536L + 282; lu.u = 1;
   *(pm + 2) |= (lu.u--);
   /* The decrement above left lu.u at 0, so this adds 1, giving 70001, and steps lu.u back to 1. */
   pm[1] = 70000L; pm[1] += lu.u++ + 1;
   printf("%lu %lu %u\n", am[2], am[1], lu.u);
}
