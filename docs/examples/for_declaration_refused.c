/* Refused: a declaration in the head of a for statement. Declare i with the
   function's declarations, before its first statement. */
main()
{
   int total;
   total = 0;
   for (int i = 0; i < 4; i++)
      total += i;
   printf("%d\n", total);
}
