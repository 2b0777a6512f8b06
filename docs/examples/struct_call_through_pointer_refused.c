/* Refused: a function that returns a structure, called through a pointer.
   Call the function by its name, or give it a pointer to fill in. */
struct point {
   int x, y;
};

struct point origin()
{
   struct point p;
   p.x = 0;
   p.y = 0;
   return p;
}

main()
{
   struct point (*make)();
   struct point p;
   make = origin;
   p = (*make)();
   printf("%d %d\n", p.x, p.y);
}
