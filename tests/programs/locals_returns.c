/* Local storage and returned values: static locals keep their values,
   register variables are put back when the function returns (also through
   recursion), #class static, frames through IX, functions compiled for
   size, values of every type converted to the function's type on return,
   and a local reached from assembly through @sp. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}
void sp() { dkPutc(' '); }

int counter() { static int calls; calls++; return calls; }

/* Four register variables (8 bytes: copied as a block) and one (pushed). */
int depth(int n) {
   register int a, b, c, d;
   a = n; b = n * 2; c = n * 3; d = n * 4;
   if (n > 0) depth(n - 1);
   return a + b + c + d;
}
int single(int n) {
   register int r;
   r = n;
   if (n > 0) single(n - 1);
   return r;
}

#class static
int statics(int n) { int kept; if (n) kept = n; return kept; }
#class auto

useix long framed(long l, int i) { int t; char c; t = i; c = t; return l + c; }
size int small(int a, int b) { int t; t = a - b; return t * 2; }
size useix int smallix(int a) { int t[3]; t[0] = a; t[2] = t[0] + 1; return t[2]; }

char tochar(int v) { return v; }
unsigned tounsigned(long v) { return v; }
long tolong(int v) { return v; }
unsigned long fromchar(char c) { return c; }
float tofloat(int v) { return v; }
int fromfloat(float f) { return f; }
long fromfloatlong(float f) { return f; }
int *address(int *p) { return p + 1; }

int viaasm(int a) {
   int t;
   t = 0;
#asm
   ld hl, @sp+t
   add hl, sp
   ld (hl), 9
#endasm
   return t + a;
}

main()
{
   int arr[3];
   putn(counter()); putn(counter()); putn(counter()); sp();
   putn(depth(3)); sp(); putn(single(4)); sp();
   putn(statics(5)); sp(); putn(statics(0)); dkPutc('\n');
   putn(framed(100000L, 300)); sp(); putn(small(7, 10)); sp(); putn(smallix(41)); dkPutc('\n');
   putn(tochar(0x141)); sp(); putn(tounsigned(0x12345L)); sp(); putn(tolong(-2)); sp();
   putn(fromchar(200)); sp(); putn((long)tofloat(-7)); sp(); putn(fromfloat(2.75)); sp();
   putn(fromfloatlong(-100000.5)); sp();
   arr[1] = 77;
   putn(*address(arr)); sp(); putn(viaasm(1)); dkPutc('\n');
}
