/* Extended-memory code that runs over page ends inside loops: sixty-four
   copies of a function whose loops hold nested loops, a switch with
   fall-through, break and continue, do-while, goto and calls, so that the
   page ends fall at many different statements of it, on both processors.
   Each copy's result is printed. The functions have no debug code: their
   for loops test the condition at the bottom. */
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}

int g;

xmem nodebug int bump(int v) { g = g + 1; return v + (g & 3); }

#define P(n) xmem nodebug long p##n(int a) { int i; int j; int k; long s; s = n; \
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

#define P8(n) P(n##0) P(n##1) P(n##2) P(n##3) P(n##4) P(n##5) P(n##6) P(n##7)
P8(1)
P8(2)
P8(3)
P8(4)
P8(5)
P8(6)
P8(7)
P8(8)

#define C(n) putn(p##n(n % 4)); dkPutc((n % 10) == 7 ? '\n' : ' ');
#define C8(n) C(n##0) C(n##1) C(n##2) C(n##3) C(n##4) C(n##5) C(n##6) C(n##7)

int main() {
   C8(1)
   C8(2)
   C8(3)
   C8(4)
   C8(5)
   C8(6)
   C8(7)
   C8(8)
   return 0;
}
