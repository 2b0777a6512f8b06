/* A switch on a long: a value takes a case only when it equals the label as
   a long, so one that differs from a label in its high word alone goes to
   default (or past the switch). An unsigned label above 7FFFh is the long of
   its value, an int label below zero its negative value. */
const long lv[] = { 0L, 5L, 65536L, 0x50005L, -1L, 0xFFFF0005L, 40000L, -25536L, 32767L, -32768L, 65535L,
                    0x7FFFFFFFL, 0x1FFFFL, -65536L, 0xFFFE7FFFL, 7L, 32768L, -32766L, 0x10007L, 0xFFFF8000L, 0xFFFEL, -2L };
int sw(long v)
{
   switch (v) {
      case 0: return 1;
      case 5: return 2;
      case -1: return 3;
      case 0x9C40: return 4;
      case 32767: return 5;
      case -32767 - 1: return 6;
      default: return 9;
   }
}
int swu(unsigned long v)
{
   switch (v) {
      case 0: return 1;
      case 5: return 2;
      case -1: return 3;
      case 0x9C40: return 4;
      case 0xFFFEu: return 7;
      default: return 9;
   }
}
int past(long v)
{
   int r;
   r = 0;
   switch (v) { case 0: r = 1; break; case 7: r = 2; break; case 0x8000: r = 3; break; }
   return r;
}
int negative(long v)
{
   switch (v) { case -2: return 1; case 5: return 2; case -32767 - 1: return 3; }
   return 0;
}
main()
{
   int i;
   long v;
   for (i = 0; i < sizeof lv / sizeof lv[0]; i++)
      printf("%d: %d %d %d %d\n", i, sw(lv[i]), swu((unsigned long)lv[i]), past(lv[i]), negative(lv[i] - 2L));
   switch (0x10000UL) { case 0: printf("case 0\n"); break; default: printf("default\n"); }
   v = 0x50005L;
   switch (v) { case 5: printf("case 5\n"); break; default: printf("default\n"); }
   switch (v - 0x50000L) { case 5: printf("case 5\n"); break; default: printf("default\n"); }
}
