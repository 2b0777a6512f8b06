/* Storage classes and placement of top-level declarations. */
int counter;                 /* global: zeroed static storage */
static int hidden;           /* file static */
extern int later;            /* extern: no storage */
int later = 7;               /* defines the extern */
typedef long Ticks;          /* typedef: no storage */
Ticks t0;
typedef int Pair[2];
Pair pp;
shared int sh;
protected long prot;
shared char *shp;
volatile int vol;
root int r1;
xmem int x1;
anymem 100 int a1;
struct pt { int x, y; };
struct pt origin;
union iu { int i; char c; };
union iu u1;
enum color { RED, GREEN = 5, BLUE };
enum color paint;
const int blue = BLUE;
unsigned char uc;
short sh2;
unsigned short us;
unsigned long ul;
double d;
long arr[3][2];
int *ptrs[3];
int (*ptr3)[3];
#memmap push xmem
int underXmem;
#memmap pop
#class push static
int underStatic;
#class pop
