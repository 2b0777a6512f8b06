/* A loop that runs until a breakpoint stops it. */
int g;

main()
{
   g = 0;
   for (;;) {
      g++;
   }
}
