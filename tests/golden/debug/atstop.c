/* Watches see the program as it stands at the stop: the macros in force at
   the stop's line, a register local only while its function runs, the
   program's run-time checks. */
#define SCALE 10
int other;
int ga[3];
int i;
int *ip;
int g;

int h(int b)
{
   register int s;
   s = b + 1;
   return s;
}

int f(int a)
{
   register int r;
   r = a * 10;
   return h(r) + r;
}

main()
{
   other = 1234;
   i = 3;
   ip = 0;
   g = f(4);
   printf("%d %d %d\n", SCALE, SCALE * 2, g);
}
#undef SCALE
#define SCALE 1000
#define LATE 7
