/* The timing library over the BIOS's timer tick: the counters move, and a
   delay waits at least its time. */
main()
{
   unsigned long t0, t1, m0, m1, s0;
   int i, steps;
   t0 = tick_count();
   m0 = ms_timer();
   delay_ms(50);
   t1 = tick_count();
   m1 = ms_timer();
   printf("ticks %d ms %d\n", t1 - t0 >= 56 && t1 - t0 <= 60, m1 - m0 >= 50 && m1 - m0 <= 53);
   /* the millisecond counter never goes back and takes each step by 1 */
   steps = 0;
   m0 = ms_timer();
   for (i = 0; i < 2000; i++) {
      m1 = ms_timer();
      if (m1 < m0 || m1 > m0 + 1) steps = -1000;
      if (m1 != m0) ++steps;
      m0 = m1;
   }
   printf("steps %d\n", steps > 0);
   s0 = sec_timer();
   delay_ms(1000);
   printf("seconds %d %d\n", sec_timer() - s0 >= 1, ms_timer() / 1000 == sec_timer() || ms_timer() / 1000 == sec_timer() + 1);
   printf("%d\n", TICKS_PER_SECOND);
}
