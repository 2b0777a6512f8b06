/* In a switch on a long, case -1 and case 0xFFFF are two labels (the long
   values -1 and 65535), as are -32767 - 1 and 0x8000; a switch on an int
   inside it still takes its labels as ints. */
int sw(long v)
{
   switch (v) {
      case -1: return 1;
      case 0xFFFF: return 2;
      case -32767 - 1: return 3;
      case 0x8000: return 4;
      case 0xFFFEu: return 5;
      case -2: return 6;
      case 0: return 7;
      default: return 9;
   }
}
int swu(unsigned long v)
{
   switch (v) {
      case -1: return 1;
      case 0xFFFF: return 2;
      case 1: return 3;
      default: return 9;
   }
}
int nested(long v, int w)
{
   switch (v) {
      case -1:
         switch (w) {
            case -1: return 10;
            case 1: return 11;
         }
         return 12;
      case 0xFFFF:
         switch (w) {
            case 0xFFFE: return 20;
            default: return 21;
         }
   }
   return 30;
}
const long vals[] = { -1L, 65535L, -32768L, 32768L, 65534L, -2L, 0L, 65536L, -65537L, 0xFFFFFFFEL, 0x1FFFFL };
int main()
{
   int n;
   for (n = 0; n < 11; n++) printf("%d %d\n", sw(vals[n]), swu((unsigned long)vals[n]));
   printf("%d %d %d %d %d\n", nested(-1L, -1), nested(-1L, 1), nested(-1L, 0), nested(65535L, -2), nested(65535L, 3));
   printf("%d\n", nested(5L, 0));
   return 0;
}
