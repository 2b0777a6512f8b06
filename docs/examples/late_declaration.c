/* Refused: a declaration after the first statement of a function's body. */
main()
{
   int a;
   a = 1;
   int b;
   b = a + 1;
   printf("%d\n", b);
}
