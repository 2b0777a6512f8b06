/* Z180 root constants past the top of root code (the bank area at 6000h):
   error 432 at the room check that follows them. */
int dkPutc();
#define R8 1, 2, 3, 4, 5, 6, 7, 8
#define R64 R8, R8, R8, R8, R8, R8, R8, R8
#define R512 R64, R64, R64, R64, R64, R64, R64, R64
#define R4K R512, R512, R512, R512, R512, R512, R512, R512
const char t1[] = { R4K };
const char t2[] = { R4K };
const char t3[] = { R4K };
const char t4[] = { R4K };
const char t5[] = { R4K };
const char t6[] = { R4K };
int main() {
  dkPutc(t6[1] + 64);
  return 0;
}
