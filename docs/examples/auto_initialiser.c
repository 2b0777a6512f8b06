/* Refused: an automatic variable takes no initialiser. Write
       int count;
       count = 3;
   instead, or make it static when it should keep its value. */
main()
{
   int count = 3;
   printf("%d\n", count);
}
