/* Refused: a global declared twice. C takes the second "int count;" as the
   same variable; here declare it once (and extern in the other places). */
int count;
int count;

main()
{
   count = 1;
   printf("%d\n", count);
}
