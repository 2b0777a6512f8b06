/* #memmap xmem code past the end of its region (the end of the flash without
   an origin): error 433 where it stopped. */
#memmap xmem
int dkPutc();
int g;
#define B(n) b = a * 3 + g; g = b - n; if (b > 7) b = b / 2; a = a ^ b;
#define F(n) int f##n(int a) { int b; B(n) B(n + 1) B(n + 2) B(n + 3) B(n + 4) B(n + 5) return b; }
#define F10(n) F(n##0) F(n##1) F(n##2) F(n##3) F(n##4) F(n##5) F(n##6) F(n##7) F(n##8) F(n##9)
F10(10) F10(11) F10(12) F10(13) F10(14)
F10(15) F10(16) F10(17) F10(18) F10(19)
F10(20) F10(21) F10(22) F10(23) F10(24)
F10(25) F10(26) F10(27) F10(28) F10(29)
F10(30) F10(31) F10(32) F10(33) F10(34)
F10(35) F10(36) F10(37) F10(38) F10(39)
F10(40) F10(41) F10(42) F10(43) F10(44)
F10(45) F10(46) F10(47) F10(48) F10(49)
int main() {
  dkPutc(65);
  return 0;
}
