/* Bitwise operators between int and unsigned give unsigned results,
   whichever side the int is on. */
int gi; unsigned gu; long gl; unsigned long gm;
main()
{
   int li; unsigned lu;
   gi = -214; gu = 0xF000;
   printf("%u %d\n", (gi | gu) >> 15, (gi | gu) > 0);
   printf("%u %d\n", (gi & gu) >> 15, (gi & gu) > 0);
   printf("%u %d\n", (gu | gi) >> 15, (gu & gi) > 0);
   printf("%u %d\n", (gi ^ gu) >> 12, (gi ^ gu) > 0);
   li = -1; lu = 3;
   printf("%u %u\n", (li & lu) + 65534u, (li | lu) / 2);
   gl = -5; gm = 0x80000000;
   printf("%lu %d\n", (gl & gm) >> 31, (gl | gm) > 0);
}
