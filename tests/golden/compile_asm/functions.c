/* Function definitions: parameters, locals, returns, old-style lists. */
int add(int a, int b);
void say(char *text, ...);
long counter;
nodebug void empty() { }
nodebug int add(int a, int b) { int t; char c; return; }
nodebug long twice(x) int x; { long l; }
nodebug void early(int n) { return; }
nodebug xmem void far(long a, char *p) { int local; }
debug void stepped() { ; ; }
int after = 1;
