/* Costatements, slices and cofunction calls in extended-memory code that
   runs over page ends: forty-eight copies of a function whose loop holds two
   costatements (yield, waitfor, waitfordone on an extended-memory
   cofunction) and a slice, so that page ends fall inside them and they go on
   in the page their code was written for. Each copy's result is printed; the
   same functions in root code print the same. */
#define XM xmem
int dkPutc();

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}

XM cofunc int cf(int a) { int k; for (k = 0; k < a; k++) yield; return a * 3; }

#define Q(n) XM long q##n(int a) { int i; int r; long s; static int v; s = n; r = 0; v = n; \
   for (i = 0; i < 12; i++) { \
      costate { \
         s = s + 1; \
         yield; \
         s = s * 2 % 1009; \
         waitfor(i > a + 3); \
         s = s + i; \
         yield; \
         waitfordone { r = cf(a + 1); } \
         s = s + r; \
      } \
      costate { s = s ^ i; if (i & 1) yield; s = s + 5; } \
      slice(120, 4) { v = v + 3; yield; v = v * 2 % 1019; waitfor(v > 50); v = v + 1; } \
      s = s + v; \
      switch (i % 3) { case 0: s += 2; break; case 1: s -= 1; break; default: s = s * 3 % 1013; } \
   } \
   return s; }

#define Q8(n) Q(n##0) Q(n##1) Q(n##2) Q(n##3) Q(n##4) Q(n##5) Q(n##6) Q(n##7)
#define C(n) putn(q##n(n % 4)); dkPutc((n % 10) == 7 ? '\n' : ' ');
#define C8(n) C(n##0) C(n##1) C(n##2) C(n##3) C(n##4) C(n##5) C(n##6) C(n##7)
Q8(1) Q8(2) Q8(3) Q8(4) Q8(5) Q8(6)
int main() { C8(1) C8(2) C8(3) C8(4) C8(5) C8(6) return 0; }
