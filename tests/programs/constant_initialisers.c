/* Initialisers and #if conditions are constant expressions of the compiler:
   arithmetic on floats, casts, sizeof and enumeration constants are folded,
   and a cast constant takes the width of its type. */
enum colour { red, green = 5, blue };

const float product = 2 * 3.5;
const int truncated = (int)2.5;
const int negated = -(int)7.9;
const int sizes = sizeof(long) + 1;
const char low = (char)300;
const long widened = (long)green * 1000;
const unsigned mask = ~0u >> 4;
const int table[3] = {sizeof(int) * 2, blue - red, (int)(1.5 * 4)};
const int *const third = &table[2];

#if sizeof(int) == 2 && sizeof(long) == 4
const int widths_known = 1;
#else
const int widths_known = 0;
#endif

#if (char)0x1FF == 0xFF
const int char_cast_in_if = 1;
#elif 1
const int char_cast_in_if = 2;
#endif

int main() {
  printf("product %d.%d\n", (int)product, (int)(product * 10) % 10);
  printf("truncated %d negated %d sizes %d low %d\n", truncated, negated, sizes, low);
  printf("widened %ld mask %u\n", widened, mask);
  printf("table %d %d %d third %d\n", table[0], table[1], table[2], *third);
  printf("widths %d char cast %d\n", widths_known, char_cast_in_if);
  return 0;
}
