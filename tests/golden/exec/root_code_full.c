/* Root code past the end of its region: error 432 where the code stopped. */
int dkPutc();
int g;
#define F(n) int f##n(int a) { int b; b = a * 3 + g; g = b - n; if (b > 7) b = b / 2; return b; }
#define F10(n) F(n##0) F(n##1) F(n##2) F(n##3) F(n##4) F(n##5) F(n##6) F(n##7) F(n##8) F(n##9)
#define F100(n) F10(n##0) F10(n##1) F10(n##2) F10(n##3) F10(n##4) F10(n##5) F10(n##6) F10(n##7) F10(n##8) F10(n##9)
F100(1)
F100(2)
F100(3)
F100(4)
int main() {
  dkPutc(65);
  return 0;
}
