/* Globals of each type, set one statement at a time, and a function called
   from a loop: for breakpoints, steps through calls and returns, the windows
   and watches. */
char c;
int i;
unsigned u;
long l;
unsigned long ul;
float f;
char *s;
int arr[3];

int twice(int n)
{
   int r;
   r = n + n;
   return r;
}

main()
{
   int k;
   c = 'A';
   i = -2;
   u = 65535;
   l = -100000L;
   ul = 3000000000UL;
   f = 1.5;
   s = "hi\n";
   for (k = 0; k < 3; k++) {
      arr[k] = twice(k);
   }
   i = arr[2];
}
