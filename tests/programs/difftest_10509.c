/* Runs a fixed piece of mixed-width arithmetic and prints a checksum of the state it leaves, so
   that a wrong conversion, shift or store can show up in one line of output. main enters body,
   which calls init to fill the shared globals and aim the pointers, stores a computed char through
   gp, then passes the fields of gsa to ck. ck adds them up in cks, which pr prints in hex. rec is
   the recursive helper of f0, f1 and f3, whose addresses body keeps in function pointers. */
struct R { char mc; int mi; unsigned mu; long ml; unsigned long mm; float mf; char mca[4]; };
char gc0, gc1, ac[8];
char *pc, *qc;
const char kc[4] = { 254, 1, 127, 2 };
int gi0, ai[8];
int *pi, *qi;
unsigned gu0, au[8];
unsigned *pu, *qu;
const unsigned ku[4] = { 8u, 0u, 255u, 40000u };
long gl0, al[8];
long *pl, *ql;
unsigned long gm0, am[8];
unsigned long *pm, *qm;
const unsigned long km[4] = { 65536UL, 57250381UL, 65535UL, 2147483648UL };
float gf0, af[8];
float *pf, *qf;
struct R gs, gsa[4], *gp;
unsigned long cks;
/* The two ^ 0 leave v unchanged, so cks is a plain sum modulo 2^32 and does not depend on the
   order of the calls. */
void ck(unsigned long v) { cks += v ^ 0 ^ 0; }
/* The bounds keep the cast within a 32-bit long; a value outside them, or a NaN, which fails the
   comparisons, gives 7 instead. */
long fck(float f) { if (f > -1000000000.0 && f < 1000000000.0) return (long)f; return 7L; }
void pr(int n) { printf("%d %08lx\n", n, cks); }
char (*fp0)(int, char);
unsigned long (*fp1)(unsigned, unsigned long);
float (*fp3)(long, char, float);
xmem void init()
{
   int n;
   /* Both the product and the sum are cut to eight bits: for n = 6, 5622 becomes 246, and 246 +
      127 = 373 is stored as 117. */
   for (n = 0; n < 8; n++) ac[n] = (char)(n * 937) + ((char)127);
   pc = ac; qc = &gc0;
   for (n = 0; n < 8; n++) ai[n] = (int)(n * 174) + 5965;
   pi = ai; qi = &gi0;
   for (n = 0; n < 8; n++) au[n] = (unsigned)(n * 42) + 8u;
   pu = au; qu = &gu0;
   for (n = 0; n < 8; n++) al[n] = (long)(n * 303) + 4L;
   pl = al; ql = &gl0;
   for (n = 0; n < 8; n++) am[n] = (unsigned long)(n * 323) + 3865190439UL;
   pm = am; qm = &gm0;
   for (n = 0; n < 8; n++) af[n] = (float)n * 100.0;
   pf = af; qf = &gf0;
   gs.mc = 254; gs.mi = 0; gs.mu = 40000u; gs.ml = 65536L; gs.mm = 65536UL; gs.mf = 0.0; gs.mca[0] = 1; gs.mca[1] = 128; gs.mca[2] = 127; gs.mca[3] = 7;
   gp = &gsa[3];
}
/* Takes 1 from a on each of n levels going down, then n, n - 1 and so on while returning: rec(4,
   a) is a - 4 - 10 = a - 14, modulo 2^32. */
unsigned long rec(char n, unsigned long a)
{
   if (n == 0) return a;
   return rec(n - 1, a - 1UL) - (unsigned long)n;
}
xmem char f0(int x0, char x1)
{
   char n0;
   int n1;
   char vc0;
   char vc1;
   int vi0;
   unsigned vu0;
   long vl0;
   unsigned long vm0;
   float vf0;
   unsigned long la[8];
   struct R lr;
   vc0 = (char)7;
   vc1 = (char)2;
   vi0 = 8;
   vu0 = 0u;
   vl0 = 2147483647L;
   vm0 = 2147483648UL;
   vf0 = 2.0;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (unsigned long)(n0 * 177) + 65536UL;
   lr.mc = (char)255; lr.mi = -32767; lr.mu = 65535u; lr.ml = -2147483647L; lr.mm = 956246317UL; lr.mf = -793.75; lr.mca[0] = (char)128; lr.mca[1] = (char)7; lr.mca[2] = (char)128; lr.mca[3] = (char)0;
   n1 = 0;
   return (char)((~((long)(ku[1] <= 65536L))) > ((long)rec((char)((vc0 /= 3) & 7), gs.mm)));
}
xmem unsigned long f1(unsigned x0, unsigned long x1)
{
   long n0;
   char n1;
   char vc0;
   int vi0;
   unsigned vu0;
   unsigned vu1;
   long vl0;
   unsigned long vm0;
   float vf0;
   unsigned la[8];
   struct R lr;
   vc0 = (char)1;
   vi0 = 3;
   vu0 = 65535u;
   vu1 = 8u;
   vl0 = 4L;
   vm0 = 1093738735UL;
   vf0 = 0.125;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (unsigned)(n0 * 245) + 65535u;
   lr.mc = (char)254; lr.mi = 32767; lr.mu = 25725u; lr.ml = 1000L; lr.mm = 4294967295UL; lr.mf = 1.5; lr.mca[0] = (char)200; lr.mca[1] = (char)127; lr.mca[2] = (char)128; lr.mca[3] = (char)0;
   n1 = 0;
   /* The left side compares a truth value of 1 with 25725 and is false, so && skips the right side
      and vc0 keeps its value 1. */
   vf0 = ((float)((((unsigned)((gs.ml >= 2147483648UL) || (km[2] != ((char)1)))) > (lr.mu | 5)) && (*qi + (++vc0))));
   n0 = 0;
   return rec(4, 65536UL ^ ((char)(((int)ac[6]) % ((char)145))));
}
unsigned f2(unsigned long x0)
{
   int n0;
   char n1;
   char vc0;
   char vc1;
   int vi0;
   int vi1;
   unsigned vu0;
   long vl0;
   unsigned long vm0;
   float vf0;
   float vf1;
   unsigned la[8];
   struct R lr;
   vc0 = (char)200;
   vc1 = (char)1;
   vi0 = -9147;
   vi1 = 1;
   vu0 = 255u;
   vl0 = 4L;
   vm0 = 2147483648UL;
   vf0 = 2.0;
   vf1 = 100.0;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (unsigned)(n0 * 819) + 255u;
   lr.mc = (char)200; lr.mi = 8; lr.mu = 32768u; lr.ml = 0L; lr.mm = 2147483648UL; lr.mf = 0.125; lr.mca[0] = (char)0; lr.mca[1] = (char)1; lr.mca[2] = (char)1; lr.mca[3] = (char)167;
   n1 = 0;
   n0 = 0;
   return lr.mu;
}
xmem float f3(long x0, char x1, float x2)
{
   char n0;
   int n1;
   char vc0;
   char vc1;
   int vi0;
   int vi1;
   unsigned vu0;
   unsigned vu1;
   long vl0;
   unsigned long vm0;
   float vf0;
   unsigned long la[8];
   struct R lr;
   vc0 = (char)254;
   vc1 = (char)127;
   vi0 = 0;
   vi1 = 32767;
   vu0 = 8u;
   vu1 = 1u;
   vl0 = -1554763070L;
   vm0 = 65535UL;
   vf0 = 100.0;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (unsigned long)(n0 * 275) + 4294967295UL;
   lr.mc = (char)7; lr.mi = -1; lr.mu = 40000u; lr.ml = 1L; lr.mm = 1UL; lr.mf = 1.5; lr.mca[0] = (char)113; lr.mca[1] = (char)127; lr.mca[2] = (char)255; lr.mca[3] = (char)0;
   n1 = 0;
   /* f2 does not use its argument and returns 32768, which converts from unsigned to 32768.0 and
      not to a negative float. */
   return (float)f2(~rec(1, gp->mm));
}
xmem void body()
{
   int n0;
   unsigned n1;
   char vc0;
   int vi0;
   unsigned vu0;
   long vl0;
   unsigned long vm0;
   float vf0;
   float vf1;
   long la[8];
   struct R lr;
   init();
   fp0 = f0;
   fp1 = f1;
   fp3 = f3;
   vc0 = (char)200;
   vi0 = -100;
   vu0 = 1u;
   vl0 = 0L;
   vm0 = 65535UL;
   vf0 = -348.25;
   vf1 = 0.125;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (long)(n0 * 260) + 2147483647L;
   lr.mc = (char)1; lr.mi = 32767; lr.mu = 2u; lr.ml = 1000L; lr.mm = 0UL; lr.mf = 2.0; lr.mca[0] = (char)127; lr.mca[1] = (char)128; lr.mca[2] = (char)7; lr.mca[3] = (char)255;
   n1 = 0;
   n0 = 0;
      /* Needs init to have set pc, pi and gp. ac[6] is 117, and 117 & 7 = 5 picks pi[5] = 6835;
         6835 & 7 = 3 picks ai[3] = 6487. The shift count is 254 % 7 = 2, so the value is 25948, of
         which gsa[3].mc keeps the low byte, 92. */
      gp->mc = ai[*(pi + (((int)*(pc + (6))) & 7)) & 7] << ((char)(((char)((vc0 = kc[0]) % (gs.mca[65535u & 3] & 127 | 1))) & 15));
      vu0 = 0UL ? ((long)((gsa[0].mi - gc1) >= (gp->mu - 255u))) : (0L & ((char)(gp->mi >> 4)));
   n0 = 0;
   L8: n0++;
   n1 = 0;
   L9: n1++;
   for (n0 = 0; n0 < 8; n0++) {
      /* gsa has four elements, so this test keeps n0 from 4 to 7 from reading past its end. */
      if (n0 < 4) {
         ck(gsa[n0].mc); ck(gsa[n0].mi); ck(gsa[n0].mu); ck(gsa[n0].ml); ck(gsa[n0].mm); ck(fck(gsa[n0].mf));
      }
   }
   pr(8);
}
main() { body(); }
