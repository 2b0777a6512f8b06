/* The map's frame lines and call graph: a function of each frame kind, with
   parameters and locals, called from main; and a six-byte xdata table. */
xdata letters { 'a', 'b', 'c', 'd', 'e', 'f' };

long total(long start, char step)
{
   long sum;
   char count;
   count = step;
   sum = start + count;
   return sum;
}

useix int scaled(int value, char factor)
{
   int result;
   result = value * factor;
   return result + (int)total(1L, 2);
}

main()
{
   int i;
   i = scaled(4, 3);
   printf("%d\n", i);
}

/* Data of every storage class the map lists: file statics with and without
   a value, a global, and a function's static. */
static long grand;
static int counter = 5;
int shown;

int tally()
{
   static int calls;
   grand = grand + counter;
   return ++calls;
}
