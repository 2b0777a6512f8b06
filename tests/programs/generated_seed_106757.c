/* Reduced from the generator's seed 106757 (all forms): the checksum after a
   call through a pointer in a comparison differs from the oracle's on both
   processors. A wrong result still given: see the .fault files. */
struct R { char mc; int mi; unsigned mu; long ml; unsigned long mm; float mf; char mca[4]; };
char gc0, gc1, ac[8];
char *pc, *qc;
int gi0, gi1, ai[8];
int *pi, *qi;
unsigned gu0, au[8];
unsigned *pu, *qu;
long gl0, al[8];
long *pl, *ql;
unsigned long gm0, am[8];
unsigned long *pm, *qm;
float gf0, af[8];
float *pf, *qf;
struct R gs, gsa[4], *gp;
/* Running sum that ck adds to and pr prints; init does not reset it. */
unsigned long cks;
/* XOR with 0 changes nothing, so v itself is added, modulo 2^32. */
void ck(unsigned long v) { cks += v ^ 0 ^ 0; }
long fck(float f) { if (f > -1000000000.0 && f < 1000000000.0) return (long)f; return 7L; }
void pr(int n) { printf("%d %08lx\n", n, cks); }
char *es2;
char (*fp0)();
unsigned long (*fp1)(unsigned long);
long (*fp2)();
xmem void init()
{
   int n;
   /* The cast keeps the low byte: for n = 1, 279 becomes 23, and ac[1] is 24. */
   for (n = 0; n < 8; n++) ac[n] = (char)(n * 279) + ((char)'\1');
   pc = ac; qc = &gc0;
   for (n = 0; n < 8; n++) ai[n] = (int)(n * 90) + 256;
   pi = ai; qi = &gi0;
   for (n = 0; n < 8; n++) au[n] = (unsigned)(n * 22) + 27367u;
   pu = au; qu = &gu0;
   for (n = 0; n < 8; n++) al[n] = (long)(n * 963) + (-70000L);
   pl = al; ql = &gl0;
   /* 4294967295 acts as -1 modulo 2^32, so am[1] is 968 and am[6] is 5813. */
   for (n = 0; n < 8; n++) am[n] = (unsigned long)(n * 969) + 4294967295UL;
   pm = am; qm = &gm0;
   for (n = 0; n < 8; n++) af[n] = (float)n * 100.0;
   pf = af; qf = &gf0;
   /* Pointing at the second element leaves valid elements on both sides of gp. */
   gp = &gsa[1];
}
xmem unsigned long rec(char n, unsigned long a)
{
   if (n == 0) return a;
   /* Each level takes 1 from a on the way down and its own n on the way back: rec(3, a) is a - 3 -
      (1 + 2 + 3), or a - 9 modulo 2^32. */
   return rec(n - 1, a - 1UL) - (unsigned long)n;
}
xmem char f0()
{
   unsigned n0;
   long n1;
   char vc0;
   char vc1;
   int vi0;
   unsigned vu0;
   long vl0;
   long vl1;
   unsigned long vm0;
   float vf0;
   float vf1;
   register unsigned ru;
   register int ri;
   float la[8];
   struct R lr;
   vc0 = (char)68;
   vc1 = (char)200;
   vi0 = 255;
   vu0 = 40000u;
   vl0 = 691629949L;
   vl1 = 2147483647L;
   vm0 = 3UL;
   vf0 = 0.5;
   vf1 = 0.5;
   ru = 255u;
   ri = 8;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (float)n0 * (-3.25);
   lr.mc = (char)201; lr.mi = -10733; lr.mu = 255u; lr.ml = -1L; lr.mm = 3359085005UL; lr.mf = 0.125; lr.mca[0] = (char)255; lr.mca[1] = (char)2; lr.mca[2] = (char)128; lr.mca[3] = (char)'\xfc';
   n1 = 0;
   /* Needs init to have set pi. Clearing bit 0 and setting bit 1 keeps the divisor from being 0 or
      -1. With ai[4] = 616 it is (-548 & -2) | 2 = -546, 32767 / -546 is -60, and -60 & 7 makes the
      depth 4. As char is unsigned here, 0.5 >= 200 is false and the second argument is 0, so rec
      gives -14, which the char return turns into 242. */
   return (char)rec((char)(((vi0 |= 32767) / ((vc0 - *(pi + (4))) & -2 | 2)) & 7), (unsigned long)((gi1 == lr.mi) && (vf1 >= vc1)));
}
xmem unsigned long f1(unsigned long x0)
{
   long n0;
   int n1;
   char vc0;
   int vi0;
   int vi1;
   unsigned vu0;
   long vl0;
   unsigned long vm0;
   float vf0;
   unsigned long la[8];
   struct R lr;
   vc0 = (char)7;
   vi0 = 32767;
   vi1 = 255;
   vu0 = 40000u;
   vl0 = 65536L;
   vm0 = 2147483648UL;
   vf0 = -792.0;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (unsigned long)(n0 * 117) + 2147483648UL;
   lr.mc = (char)254; lr.mi = 3; lr.mu = 0u; lr.ml = 2147483647L; lr.mm = 65535UL; lr.mf = -3.25; lr.mca[0] = (char)0; lr.mca[1] = (char)1; lr.mca[2] = (char)0; lr.mca[3] = (char)128;
   n1 = 0;
   n0 = 0;
   L2: n0++;
   n0 = 0;
   /* The value of the assignment is returned. la[3] is 0x8000015F; the shift drops its top bit and
      leaves 0x15F << 21, which is 736100352. */
   return la[3] <<= 21;
}
xmem long f2()
{
   long n0;
   char n1;
   char vc0;
   char vc1;
   int vi0;
   unsigned vu0;
   unsigned vu1;
   long vl0;
   unsigned long vm0;
   float vf0;
   register unsigned ru;
   register int ri;
   char la[8];
   struct R lr;
   vc0 = (char)200;
   vc1 = (char)127;
   vi0 = -32767;
   vu0 = 1u;
   vu1 = 255u;
   vl0 = 1L;
   vm0 = 4109406416UL;
   vf0 = 0.0;
   ru = 36719u;
   ri = -30085;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (char)(n0 * 149) + ((char)127);
   lr.mc = (char)'\xC0'; lr.mi = 32767; lr.mu = 8u; lr.ml = 1287304571L; lr.mm = 65536UL; lr.mf = 0.5; lr.mca[0] = (char)200; lr.mca[1] = (char)0; lr.mca[2] = (char)200; lr.mca[3] = (char)200;
   n1 = 0;
   n0 = 0;
   L3: n0++;
   n1 = 0;
   /* The comparison is unsigned because *qm is, and it leaves 0 or 1 in vl0. The constant 8u
      selects gc1 as the mask for the low byte of am[6]: 5813 is 0x16B5, so that byte is 0xB5. */
   return (vl0 = ((long)(gl0 <= *qm))) * ((char)(((int)((char)*(pm + (6)))) & (8u ? gc1 : vc0)));
}
xmem void body()
{
   char n0;
   long n1;
   char vc0;
   int vi0;
   int vi1;
   unsigned vu0;
   unsigned vu1;
   long vl0;
   long vl1;
   unsigned long vm0;
   float vf0;
   char la[8];
   struct R lr;
   /* Must come before any call through fp0 or fp2, since f0 reads through pi and f2 through pm and
      qm. */
   init();
   fp0 = f0;
   fp1 = f1;
   fp2 = f2;
   vc0 = (char)127;
   vi0 = 32767;
   vi1 = -32767;
   vu0 = 255u;
   vu1 = 1753u;
   vl0 = 1L;
   vl1 = 4L;
   vm0 = 65535UL;
   vf0 = -291.25;
   for (n0 = 0; n0 < 8; n0++) la[n0] = (char)(n0 * 869) + ((char)2);
   lr.mc = (char)2; lr.mi = 8; lr.mu = 65535u; lr.ml = -1L; lr.mm = 838118562UL; lr.mf = 100.0; lr.mca[0] = (char)7; lr.mca[1] = (char)200; lr.mca[2] = (char)1; lr.mca[3] = (char)'\316';
   n1 = 0;
   n0 = 0;
   n0 = 0;
   L5: n0++;
   n0 = 0;
   L6: n0++;
   for (n0 = 0; n0 < 11; n0++) ck(es2[n0]);
   pr(7);
}
main() { body(); }
