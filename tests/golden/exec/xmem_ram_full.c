/* A RAM image's extended-memory code (the Z180's, without an origin) past
   the end of the RAM the parameter file gives it: error 433 where it stopped. */
int dkPutc();
int g;
#define F(n) xmem int f##n(int a) { int b; b = a * 3 + g; g = b - n; if (b > 7) b = b / 2; return b; }
#define F10(n) F(n##0) F(n##1) F(n##2) F(n##3) F(n##4) F(n##5) F(n##6) F(n##7) F(n##8) F(n##9)
F10(10) F10(11) F10(12) F10(13) F10(14)
F10(15) F10(16) F10(17) F10(18) F10(19)
int main() {
  dkPutc(65);
  return 0;
}
