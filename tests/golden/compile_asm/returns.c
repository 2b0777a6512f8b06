/* Return values of every type: the value is loaded into the primary
   register and converted to the function's type; a structure is copied
   into the caller's result slot. */
struct pt { int x, y; };
char c;
int i;
long l;
float f;
struct pt s;
nodebug char rc() { return i; }
nodebug int ri() { return c; }
nodebug unsigned ru() { return l; }
nodebug long rl() { return i; }
nodebug unsigned long rul() { return c; }
nodebug float rf() { return i; }
nodebug long rlf() { return f; }
nodebug int *rp() { return &i; }
nodebug struct pt rs() { return s; }
nodebug void rv() { return; }
nodebug int rlocal(int a) { int t; t = a; return t; }
nodebug int twice(int a) { if (a) return 1; return 2; }
