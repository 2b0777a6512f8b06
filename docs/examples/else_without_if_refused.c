/* Refused: an else that no if statement takes. The ';' after the if's block
   ends the if statement, so the else stands alone; leave the ';' out. */
main()
{
   int n;
   n = 3;
   if (n > 2) {
      printf("big\n");
   };
   else
      printf("small\n");
}
