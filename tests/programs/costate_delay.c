/* A costatement waits for ms_passed while another one goes on counting its
   passes; the wait lasts at least its time, and two waits on one timer one
   after the other each start when they are reached. */
#use timing.lib

main()
{
   static unsigned long timer;
   unsigned long start, first, second;
   int passes, done;
   passes = 0;
   done = 0;
   timer = 0;
   start = ms_timer();
   while (!done) {
      costate {
         waitfor(ms_passed(&timer, 20));
         first = ms_timer() - start;
         waitfor(ms_passed(&timer, 10));
         second = ms_timer() - start;
         done = 1;
      }
      costate {
         passes++;
      }
   }
   printf("first %d second %d others ran %d timer %d\n", first >= 20 && first <= 22, second >= 30 && second <= 33,
          passes > 10, timer == 0);
}
