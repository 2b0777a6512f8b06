/* A declaration in the head of a for statement is one error at the for
   line; its name is still declared, so the rest of the loop compiles without
   further errors. */
int total;
main()
{
   total = 0;
   for (int j = 0; j < 3; j++)
      total = total + j;
   printf("%d\n", total);
}
