/* A long or float that a call's pointer reaches, an operand while the other
   operand is converted in the primary register: its address is kept out of
   the conversion's way. */
long al[8];
float af[4];
unsigned long am[2];
char sc;
unsigned su;
long *pql(int k) { return al + k; }
float *pqf(int k) { return af + k; }
unsigned long *pqm(int k) { return am + k; }

main()
{
   al[7] = 5313L; af[2] = 2.5; am[1] = 4000000000UL; sc = 17; su = 40000u;
   printf("%ld %ld %ld\n", *pql(7) + (int)sc, *pql(7) - (long)sc, *pql(7) * (int)su);
   printf("%d %d %d\n", *pql(7) <= (int)sc, *pql(7) > (int)sc, *pqm(1) == (unsigned long)su);
   printf("%ld %d\n", (long)(*pqf(2) + (int)sc), (int)(*pqf(2) * (float)sc));
   if (*pql(7) <= (int)sc) printf("wrong\n"); else printf("right\n");
   printf("%lu\n", *pqm(1) / (unsigned)sc);
}
