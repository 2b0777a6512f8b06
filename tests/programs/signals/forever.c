/* Says that it runs, then runs until it is stopped. */
main()
{
   unsigned long n;
   printf("running\n");
   for (n = 0;; n++)
      ;
}
