/* Integer constants that no type holds (an unsigned long ends at
   4294967295) are refused by name; the largest ones are taken. */
unsigned long x;
main()
{
   x = 4294967295;
   x = 0xFFFFFFFF;
   x = 99999999999999999999;
   x = 4294967296;
   x = 0x100000000UL;
   printf("%lu\n", x);
}
