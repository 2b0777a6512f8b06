/* Refused: a stack variable of the function used in a slice body, which runs
   on a stack of its own. Make the variable static. */
main()
{
   int steps;
   steps = 0;
   for (;;) {
      slice(200, 10) {
         steps++;
      }
      if (steps > 3) break;
   }
   printf("%d\n", steps);
}
