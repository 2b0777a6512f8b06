/* Structures, arrays, strings, recursion, switch, function pointers, float
   and statics, printed through the BIOS's character output. */
int dkPutc();
struct pt { int x; int y; char name[6]; };
const struct pt g = { 3, 4, "abc" };
const int arr[5] = { 1, 2, 3, 4, 5 };
char * const msg = "hey";
static int counter;

void puts2(char *s) { while (*s) dkPutc(*s++); }
void putn(int n) {
   /* Negating first lets the digit steps work on a value of zero or more; the recursion then
      prints the higher digits before the last one. */
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
int sum(int *p, int n) { int s; s = 0; while (n--) s += *p++; return s; }
int sel(int k) {
   switch (k) { case 1: return 10; case 2: return 20; case 7: return 70; default: return -1; }
}
main()
{
   struct pt local;
   float f;
   int (*fp)();
   local.x = g.x;
   local.x += 10;
   putn(local.x); dkPutc(' ');
   putn(g.y); dkPutc(' ');
   puts2(g.name); dkPutc(' ');
   puts2(msg); dkPutc(' ');
   putn(fact(7)); dkPutc(' ');
   putn(sum(arr, 5)); dkPutc(' ');
   /* With no spaces between them, the three results print as 2070-1: 20, 70 and the default's -1. */
   putn(sel(2)); putn(sel(7)); putn(sel(3)); dkPutc(' ');
   fp = sel;
   putn((*fp)(1)); dkPutc(' ');
   f = 2.5;
   /* 2.5 * 3.0 + 0.5 is exactly 8.0, so the cast below cuts nothing off. */
   f = f * 3.0 + 0.5;
   putn((int)f); dkPutc(' ');
   counter++;
   putn(counter);
   dkPutc('\n');
}
