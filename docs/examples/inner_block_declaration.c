/* Refused: a declaration inside an inner block. Declare every variable
   at the top of the function's body. */
main()
{
   int i;
   for (i = 0; i < 2; i++) {
      int square;
      square = i * i;
      printf("%d\n", square);
   }
}
