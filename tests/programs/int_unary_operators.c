/* Unary - and ~ on char, int and unsigned values of every kind of place, in
   functions compiled for speed (inline on the Quendle) and for size (the
   run-time routines), inside wider expressions, and as the right operand of
   a four-byte operator whose left operand waits in BC:DE. */
const int ci = 5;
const unsigned cu = 7;
int i; unsigned u; char c; int a[3];
struct { int m; char k; } s;
int *p, *qi; unsigned *qu;
unsigned long r; long l;
nodebug size int sneg(int v) { return -v; }
nodebug size unsigned scom(unsigned v) { return ~v; }
nodebug size long sboth(char k, long w) { return w - -k + ~k; }
main() {
   int v;
   i = 300; u = 65535; c = 200; a[1] = -32768; s.m = 12; s.k = 255; p = &a[1];
   qu = &u; qi = &i;
   printf("%d %d %u %u\n", -ci, ~ci, -cu, ~cu);
   printf("%d %d %u %u %d %d\n", -i, ~i, -u, ~u, -c, ~c);
   printf("%d %d %d %d %d %d\n", -a[1], ~a[1], -s.m, ~s.k, -*p, ~*p);
   printf("%d %u %d %ld\n", sneg(i), scom(u), sneg(-32768), sboth(c, 70000L));
   v = -(i + 1) * 2; printf("%d\n", v);
   v = ~-i; printf("%d\n", v);
   if (-i) printf("nz\n");
   if (!-(i - 300)) printf("z\n");
   printf("%ld %ld\n", (long)-i, (long)~u);
   r = ((unsigned long)c) | (~*qu);
   printf("%lx\n", r);
   l = (long)c - (-*qi);
   printf("%ld\n", l);
   l = 100000L + -i;
   printf("%ld\n", l);
   r = 0x10000UL * (~u + 0x1234u);
   printf("%lx\n", r);
}
