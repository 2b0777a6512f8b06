/* #GLOBAL_INIT statements after a function's local declarations run once at
   start-up, before main, in the order the compiler met them. */
int total; int count; static int seen;
void setup()
{
   int unused;
#GLOBAL_INIT { count = 3; seen = seen + 10; }
   unused = 2;
   count = count * unused;
}
main()
{
   int k;
#GLOBAL_INIT { total = 5; }
#GLOBAL_INIT total += 2;
   k = 1;
   printf("%d %d %d %d\n", total, k, count, seen);
   setup();
   printf("%d\n", count);
}
