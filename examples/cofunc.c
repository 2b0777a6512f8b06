/* A cofunction runs a step at a time: waitfordone calls it from a
   costatement until it returns, and ms_passed (timing.lib) lets a
   costatement wait a time without holding up the others. */
#use timing.lib

cofunc int count_to(int n)
{
   int i;
   for (i = 1; i <= n; i++) {
      printf("count %d\n", i);
      yield;
   }
   return n * 10;
}

main()
{
   static unsigned long timer;
   int result, passes, done;
   result = 0;
   passes = 0;
   done = 0;
   timer = 0;
   while (!done) {
      costate {
         waitfordone { result = count_to(3); }
         waitfor(ms_passed(&timer, 5));
         done = 1;
      }
      costate {
         passes++;
      }
   }
   printf("count_to gave %d; the other costatement ran %s\n", result, passes > 3 ? "meanwhile" : "too little");
}
