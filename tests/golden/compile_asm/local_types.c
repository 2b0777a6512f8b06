/* Declarations inside a function: extern, typedef, local structure, union
   and enumeration tags, and a file-static
   function. */
int g;
static nodebug int helper() { return g; }
nodebug int user() {
  extern int later;
  typedef long Wide;
  struct pt { int x, y; } p;
  union iu { int i; char c; } u;
  enum dir { UP, DOWN = 4 } d;
  Wide w;
  p.y = DOWN;
  u.c = 1;
  d = UP;
  w = p.y;
  g = w;
  return later + helper() + (int)w + u.i + d;
}
int later;
