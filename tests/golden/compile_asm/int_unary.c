/* Unary minus and complement of a two-byte value: in place on the Quendle,
   by the run-time routine in a function compiled for size and on the Z180;
   a char is promoted first. */
int i, r;
unsigned u;
char c;
void fast()
{
   r = -i;
   r = ~i;
   u = -u;
   r = ~c;
}
nodebug size void small()
{
   r = -i;
   r = ~u;
}
