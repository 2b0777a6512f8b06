/* Refused: a parameter takes no const, also not on what it points to. Write
   char *s. */
int length(const char *s)
{
   int n;
   for (n = 0; s[n]; n++)
      ;
   return n;
}

main()
{
   printf("%d\n", length("board"));
}
