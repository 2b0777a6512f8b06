/* Extended-memory code larger than 64 KB: eight groups of a hundred
   functions in extended memory, and for each group a sum that calls three
   of them and then the sum of the group before, so that the calls go from
   page to page across the whole code, forth and back. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}
void sep() { dkPutc(' '); }

int g;

#define F(n) xmem int f##n(int a) { int b; b = a * 3 + g; g = b - n; if (b > 7) b = b / 2; \
   b = b ^ (a << 2); b = b + (n & 15); return b; }
#define F10(n) F(n##0) F(n##1) F(n##2) F(n##3) F(n##4) F(n##5) F(n##6) F(n##7) F(n##8) F(n##9)
#define F100(n) F10(n##0) F10(n##1) F10(n##2) F10(n##3) F10(n##4) F10(n##5) F10(n##6) F10(n##7) F10(n##8) F10(n##9)
F100(1)
F100(2)
F100(3)
F100(4)
F100(5)
F100(6)
F100(7)
F100(8)

xmem long s0(int a) { return (long)a; }
#define S(n, m) xmem long s##n(int a) { long t; t = f##n##00(a); t = t + f##n##50(a); t = t + f##n##99(a); \
   t = t + s##m(a + 1); return t; }
S(1, 0)
S(2, 1)
S(3, 2)
S(4, 3)
S(5, 4)
S(6, 5)
S(7, 6)
S(8, 7)

main()
{
   putn(s8(3)); sep();
   putn(g); sep();
   putn(f123(-4)); sep();
   putn(f876(100)); sep();
   putn(s1(-7)); sep();
   putn(g);
   dkPutc('\n');
}
