/* A reset while the program runs on to a breakpoint or to its end. */
int g;

main()
{
   g = 1;
   g = 2;
   printf("g=%d\n", g);
}
