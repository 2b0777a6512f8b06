/* Structure and union initialisers. */
struct pt { int x, y; };
struct rec { char tag; long value; struct pt at; char name[4]; };
union iu { int i; char c; };
typedef struct { int a; char b[3]; } S;
const struct pt origin = { 3, 4 };
const struct rec r = { 'r', 100000, { 1, 2 }, "ab" };
/* A braced union initialiser sets the first member, so 0x1234 goes to i. */
const union iu v = { 0x1234 };
const S s = { 7, { 1, 2 } };
const struct pt line[2] = { { 1, 2 }, { 3, 4 } };
/* Only x has a value here; y is filled with zero. */
const struct pt half = { 5 };
