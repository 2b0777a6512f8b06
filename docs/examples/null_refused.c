/* Refused: no library declares NULL. Write 0, or define it yourself:
   #define NULL ((void *)0) */
main()
{
   char *p;
   p = NULL;
   printf("%d\n", p == 0);
}
