/* For loops of functions without debug code in root code over a chain of
   small origins: a loop whose code runs past the end of one origin is
   compiled again in the following one, so that the restart of a statement
   falls at the loops' heads, inside their bodies and after their bottom
   tests. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}

int g;
int bump(int v) { g = g + 1; return v + (g & 3); }

#rcodorg o1 0x00 0x4000 0xA0 apply
#rcodorg o2 0x00 0x4100 0xB3 follows o1
#rcodorg o3 0x00 0x4200 0xC5 follows o2
#rcodorg o4 0x00 0x4300 0xA9 follows o3
#rcodorg o5 0x00 0x4400 0xD0 follows o4
#rcodorg o6 0x00 0x4500 0xB8 follows o5
#rcodorg o7 0x00 0x4600 0xAF follows o6
#rcodorg o8 0x00 0x4700 0xC1 follows o7
#rcodorg o9 0x00 0x4800 0xE0 follows o8
#rcodorg o10 0x00 0x4900 0xA4 follows o9
#rcodorg o11 0x00 0x4A00 0xB0 follows o10
#rcodorg o12 0x00 0x4B00 0xC8 follows o11
#rcodorg o13 0x00 0x4C00 0xBC follows o12
#rcodorg o14 0x00 0x4D00 0xA7 follows o13
#rcodorg o15 0x00 0x4E00 0xD4 follows o14
#rcodorg o16 0x00 0x4F00 0xB5 follows o15
#rcodorg o17 0x00 0x5000 0x9C follows o16
#rcodorg o18 0x00 0x5100 0xC0 follows o17
#rcodorg o19 0x00 0x5200 0xAB follows o18
#rcodorg o20 0x00 0x5300 0xD8 follows o19
#rcodorg o21 0x00 0x5400 0xB2 follows o20
#rcodorg o22 0x00 0x5500 0xA6 follows o21
#rcodorg o23 0x00 0x5600 0xC9 follows o22
#rcodorg o24 0x00 0x5700 0xBA follows o23

root nodebug int f1(int a) { int i, s; s = 0; for (i = 0; i < a + 3; i = bump(i)) { if (i == 5) continue; s = s + i * 2; } return s; }
root nodebug int f2(int a) { int i, j, s; s = 0; for (i = a; i >= 0; i--) for (j = 0; j < i; j++) s = s + j; return s; }
root nodebug int f3(int a) { int i, s; s = 1; for (i = 0; i < 40 && s < 1000; i = i + bump(a)) s = s + s / 2 + i; return s; }
root nodebug int f4(int a) {
   int i, j, s;
   s = 0;
   for (i = 0; i < a; i++) {
      s = s + i;
      for (j = i; j < a; j = j + 2) {
         if (j == 4) continue;
         s = s + j * 3;
         if (s > 400) break;
      }
      s = s - 1;
   }
   return s;
}
root nodebug long f5(int a) {
   long s;
   int i;
   s = 7;
   for (i = 1; i <= a; i++) {
      s = s * 3 + i;
      if (s > 100000L) s = s / 7;
   }
   for (; a > 0; a--) s = s + a;
   for (;;) { if (s % 2 == 0) break; s = s + 1; }
   return s;
}

#rcodorg rootcode resume

int main() {
   putn(f1(7)); dkPutc(' '); putn(f2(6)); dkPutc(' '); putn(f3(3)); dkPutc(' ');
   putn(f4(9)); dkPutc(' '); putn(f5(12)); dkPutc('\n');
   return 0;
}
