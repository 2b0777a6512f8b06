/* Watch expressions of each type in a function with a stack frame: names,
   arithmetic, array elements, structure members through a name and a
   pointer, and what a pointer points to. */
struct point {
   int x;
   char tag;
   long far;
};

struct point origin;
int table[4];
char *word;

int measure(struct point *p, int i)
{
   unsigned u;
   long big;
   float ratio;
   char c;
   int local[3];
   u = 40000;
   big = 100000L + i;
   ratio = 0.75;
   c = 'q';
   local[0] = i;
   local[1] = i * 3;
   local[2] = -i;
   p->x = i + 20;
   return local[1] + p->x;
}

main()
{
   int k;
   word = "hi\n";
   origin.tag = 'o';
   origin.far = -2L;
   for (k = 0; k < 4; k++) {
      table[k] = k * 10;
   }
   measure(&origin, 2);
}
