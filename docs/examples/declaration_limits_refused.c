/* Refused: a const global without its value, a register variable that is not
   2 bytes, and more than 7 pointer, array or function levels in one
   declarator. Give the const its value, leave register out for long, float
   and structures, and keep a declarator to 7 levels. */
const int limit;

main()
{
   register long big;
   int ********p;
   big = 1L;
   p = 0;
   printf("%ld %d\n", big, limit);
}
