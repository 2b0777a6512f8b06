/* The words of a type may come in any order, in declarations, casts and
   sizes; const and volatile stand before or after them in a cast or a size
   and change neither the value nor the size; long double is a float. */
long unsigned glu;
int long gil;
short unsigned gsu;
char unsigned gcu;
int main()
{
   long unsigned lu;
   short unsigned su;
   int long il;
   char unsigned cu;
   unsigned long int uli;
   long int unsigned liu;
   int unsigned iu;
   int short is;
   long double ld;
   const char *p;
   int g;
   lu = 70000; su = 65535; il = -70000; cu = 250; uli = 3; liu = 4000000000UL; iu = 40000u; is = -5;
   glu = 4000000001UL; gil = -2; gsu = 65534u; gcu = 255; ld = 1.5; g = 5;
   printf("%lu %u %ld %u %lu %lu %u %d\n", lu, su, il, cu, uli, liu, iu, is);
   printf("%lu %ld %u %u\n", glu, gil, gsu, gcu);
   printf("%d %d %d %d %d\n", sizeof(long unsigned), sizeof(short unsigned), sizeof(int long), sizeof(char unsigned),
          sizeof(int long unsigned));
   printf("%d %d %d %d\n", sizeof(lu), sizeof(su), sizeof(il), sizeof(cu));
   printf("%d %d %d %d %d\n", sizeof(const int), sizeof(volatile long), sizeof(const char *), sizeof(long double),
          sizeof(int const));
   p = (const char *)"xyz";
   printf("%c %d %d %d\n", p[1], (const int)g + 1, (volatile unsigned char)300, (char const)-1);
   printf("%lu %ld %u %u\n", (long unsigned)-1, (int long)-1, (short unsigned)-1, (char unsigned)-1);
   printf("%d %d\n", (int)(ld * 3), (int)((long double)7 / 2 * 2));
   return 0;
}
