/* Refused: a function the libraries do not have (strtok, qsort, exit ...; the
   guide lists them). Write it yourself, or find another way. */
main()
{
   char text[16];
   strcpy(text, "a,b");
   printf("%s\n", strtok(text, ","));
}
