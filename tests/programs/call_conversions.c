/* Arguments take the types of the parameters of a prototyped function; a
   function declared without parameter types gets them as they are. */
int dkPutc();
void putl(long v)
{
   if (v < 0) { dkPutc('-'); v = -v; }
   if (v >= 10) putl(v / 10);
   dkPutc('0' + (int)(v % 10));
}
void sp() { dkPutc(' '); }
long widen(long v);
long widen(long v) { return v; }
int narrow(char c, int i) { return c + i; }
long both(int k, long v) { return v * 1000 + k; }
long nothing(void) { return 12; }
int untyped(a, b) int a; int b; { return a - b; }
main()
{
   int i;
   unsigned u;
   i = -7;
   u = 40000;
   putl(i); sp();
   putl(widen(i)); sp();
   putl(widen(u)); sp();
   putl(widen(300)); sp();
   putl(narrow(0x1FF, 2)); sp();
   putl(both(3, 5)); sp();
   putl(both(i, i)); sp();
   putl(nothing()); sp();
   putl(untyped(9, 4));
   dkPutc('\n');
}
