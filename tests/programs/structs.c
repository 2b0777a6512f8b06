/* Structure assignment, structures as arguments and as return values. */
int dkPutc();
struct pt { int x; int y; char tag; };
struct big { long a; int b[4]; char c[3]; };
const struct pt g = { 3, 4, 'g' };
struct pt h;
struct big gb;

void putn(int n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   /* Higher digits go out first: 127 recurses with 12, then 1, and each level prints its own last
      digit on return. */
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
void sp() { dkPutc(' '); }
void show(struct pt p) { putn(p.x); dkPutc(','); putn(p.y); dkPutc(','); dkPutc(p.tag); sp(); }
struct pt make(int x, int y) { struct pt r; r.x = x; r.y = y; r.tag = 'm'; return r; }
struct pt swap(struct pt p) { struct pt r; r.x = p.y; r.y = p.x; r.tag = p.tag; return r; }
int sum(struct big b) { return (int)b.a + b.b[0] + b.b[3] + b.c[2]; }
main()
{
   struct pt local, other, *pp;
   struct big lb;
   local = g;
   show(local);
   local.x = 10;
   h = local;
   show(h);
   /* Assigned right to left, so local loses its 10 and both print 3,4,g. */
   other = local = g;
   show(other); show(local);
   pp = &other;
   *pp = h;
   show(other);
   h = *pp;
   h.y = -7;
   show(h);
   show(make(5, 6));
   local = make(7, 8);
   show(local);
   /* Each result is the next call's argument; an odd number of swaps leaves 4,3,g. */
   local = swap(swap(swap(g)));
   show(local);
   gb.a = 100; gb.b[0] = 20; gb.b[3] = 3; gb.c[2] = 4;
   lb = gb;
   /* Cleared after the copy: a sum of 100 + 20 + 3 + 4 = 127 shows that lb holds its own data. */
   gb.a = 0;
   putn(sum(lb)); sp();
   putn(lb.b[3]);
   dkPutc('\n');
}
