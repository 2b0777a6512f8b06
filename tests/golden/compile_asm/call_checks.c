/* Calls under the default options, which check no prototypes: arguments are
   converted to the parameter types of a prototyped callee (wide), variadic
   arguments and those of a function without a prototype are pushed as they are. */
int two(int a, int b);
int none(void);
int vary(char *format, ...);
int old();
long wide(long v);
int takes(int *p);
struct pt { int x; } where;
int i;
char *text;
nodebug void calls() {
  two(1, 2, 3);
  two(1);
  none(4);
  vary("x", 1, 2L, text);
  old(1, 2L, text);
  wide(i);
  takes(text);
  takes(i);
  takes(where);
}
