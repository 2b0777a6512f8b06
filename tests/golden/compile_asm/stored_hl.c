/* A value an expression statement stored from HL is not loaded again by the
   expression statement that follows straight on. It is loaded again where
   code may arrive otherwise: after a label, a case, a loop's head, the join of
   an if, a call, a yield; inside assembly; and where steps put a debug
   point between the two. */
typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;
int x, y, z, k;
void g() {}
nodebug void straight()
{
   int a, b;
   x = y;
   z = x;
   a = y;
   b = a;
   x = y, z = x;
   z = x + 1;
}
nodebug void entered()
{
   x = y;
again:
   z = x;
   if (y) x = 5;
   z = x;
   x = y;
   while (1) {
      z = x;
      x = y;
      if (z > 3) break;
   }
   z = x;
   x = y;
   g();
   z = x;
   switch (k) {
   case 1:
      x = y;
   case 2:
      z = x;
   }
   if (z < 3) goto again;
}
nodebug void inAsm()
{
#asm
   c x = y;
   c z = x;
#endasm
}
void stepped()
{
   x = y;
   z = x;
}
nodebug main()
{
   costate {
      x = y;
      yield;
      z = x;
   }
}
