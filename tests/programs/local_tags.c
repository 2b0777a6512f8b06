/* Tags and enumeration constants declared inside a function belong to it:
   another function declares the same names anew, and a global tag of the
   same name is hidden only inside the function that declares its own. */
struct pt { int x, y; };
enum colour { RED, GREEN = 4, BLUE };
int f1(void)
{
   enum state { IDLE, BUSY, DONE };
   struct pt p;
   p.x = 3; p.y = 4;
   return DONE * 100 + p.x * 10 + p.y + BLUE;
}
int f2(void)
{
   enum state { IDLE = 7, BUSY, DONE };
   struct pt { char tag; long v; } q;
   static const struct pt s = { 'k', 70000L };
   q.tag = 'a'; q.v = 123456L;
   return DONE + (int)(q.v / 1000) + (int)sizeof(struct pt) + (int)(s.v - 69000L) + s.tag;
}
int f3(void)
{
   enum state { ON = 2 } st;
   struct pt r;
   st = ON;
   r.x = 5; r.y = 6;
   return r.x * r.y + (int)sizeof(struct pt) + GREEN + st;
}
main()
{
   printf("%d %d %d\n", f1(), f2(), f3());
}
