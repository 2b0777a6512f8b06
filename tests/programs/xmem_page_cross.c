/* Extended-memory code that runs over page ends inside loops: sixty-four
   copies of a function whose loops hold nested loops, a switch with
   fall-through, break and continue, do-while, goto and calls, so that the
   page ends fall at many different statements of it, on both processors;
   then sixty-four copies without debug code, whose for loops test their
   condition at the bottom. Each copy's result is printed. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}

int g;

xmem int bump(int v) { g = g + 1; return v + (g & 3); }

#define P(n, kind, name) xmem kind long name##n(int a) { int i; int j; int k; long s; s = n; \
   for (i = 0; i < 6 || i == 99; i++) { \
      j = 0; \
      while (j < i + 2 && s != 123456L) { \
         j++; \
         switch ((i + j + a) % 5) { \
            case 0: s = s + j; break; \
            case 1: s = s + 100 - i; continue; \
            case 2: s = (s * 3) % 30011L; \
            case 3: s = s + 7; break; \
            default: if (s > 1000) s = s / 2; else s = s + n; break; \
         } \
         if (j == 3 && i > 4) break; \
         s = s ^ (long)(i * 16 + j); \
      } \
      k = 0; \
      do { k += 2; s = s + bump(k); } while (k < a + i); \
      if (i == n % 6) goto skip; \
      s = s + 11; \
   skip: \
      ; \
   } \
   return s; }

#define P8(n, kind, name) P(n##0, kind, name) P(n##1, kind, name) P(n##2, kind, name) P(n##3, kind, name) \
   P(n##4, kind, name) P(n##5, kind, name) P(n##6, kind, name) P(n##7, kind, name)
P8(1, debug, p)
P8(2, debug, p)
P8(3, debug, p)
P8(4, debug, p)
P8(5, debug, p)
P8(6, debug, p)
P8(7, debug, p)
P8(8, debug, p)
P8(1, nodebug, u)
P8(2, nodebug, u)
P8(3, nodebug, u)
P8(4, nodebug, u)
P8(5, nodebug, u)
P8(6, nodebug, u)
P8(7, nodebug, u)
P8(8, nodebug, u)

#define C(n, name) putn(name##n(n % 4)); dkPutc((n % 10) == 7 ? '\n' : ' ');
#define C8(n, name) C(n##0, name) C(n##1, name) C(n##2, name) C(n##3, name) C(n##4, name) C(n##5, name) \
   C(n##6, name) C(n##7, name)

int main() {
   C8(1, p)
   C8(2, p)
   C8(3, p)
   C8(4, p)
   C8(5, p)
   C8(6, p)
   C8(7, p)
   C8(8, p)
   g = 0;
   C8(1, u)
   C8(2, u)
   C8(3, u)
   C8(4, u)
   C8(5, u)
   C8(6, u)
   C8(7, u)
   C8(8, u)
   return 0;
}
