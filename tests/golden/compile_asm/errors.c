/* One error per line; the compile goes on with the next item. */
int counter;
int ********deep;
int seven[1][1][1][1][1][1][1][1];
int noclose[4;
struct nope n;
enum hue h;
union iu { int i; char c; };
struct iu wrong;
void v;
foo;
const int const cc = 1;
const int k;
auto int a1;
register int r1;
int bad = 1 2;
#memmap pop
#class pop
#memmap anymem 0x10001
#ximport "missing.bin" NOPE
#ximport "blob.bin"
#ximport "open.bin
xdata qq [ 1 ];
xstring xs ( "a" );
xdata xd { 1 2 };
int (*fp[2])();
int (x;
struct st { int a; undefined b; };
struct self { struct self inner; };
enum e1 { E1, , E2 };
enum e2 { F1 F2 };
const char s3[3] = "abcd";
const float fa = &k;
static shared int ss;
int notconst = counter;
int proto(int, char c, x);
int mixed(x, int y);
int old(a) int b; { }
int fns[3]();
int z3 junk;
struct pt2 { int x; };
struct pt2 { int y; };
cofunc nouseix int cf(void);
const int cf2(void);
enum e3 { G1 = 70000 };
#asm junk
#endasm
int last = 1;
enum e4 { H1, H2 ;
