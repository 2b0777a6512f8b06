/* Shared and protected longs are loaded and stored whole through their
   helpers: direct, through a marked pointer, in compound assignments, as
   arguments and in a loop that a timer tick may interrupt. */
shared long ticks;
protected long saved;
shared unsigned long big;
long plain;

long twice(long v) { return v * 2; }

main()
{
   shared long *p;
   int i;
   ticks = 100000L;
   saved = ticks + 1;
   plain = saved + 1;
   big = 0xFFFFFFF0UL;
   big += 0x20;
   p = &ticks;
   *p = *p - 70000L;
   saved -= 3;
   for (i = 0; i < 300; i++) ticks++;
   printf("%ld %ld %ld %lu\n", ticks, saved, plain, big);
   printf("%ld %ld\n", twice(saved), twice(*p));
}
