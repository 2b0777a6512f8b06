/* Declarations come first in a function's body, before its first statement:
   a declaration after a statement, or inside an inner block, is an error.
   Initialise variables with statements after the declarations. */
main()
{
   int total, i, square;
   total = 0;
   for (i = 1; i <= 4; i++) {
      square = i * i;
      total += square;
   }
   printf("the squares of 1 to 4 add up to %d\n", total);
}
