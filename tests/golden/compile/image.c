/* An image of several origins: the BIOS in front, root code at the program's
   start, constant data, a function in extended memory, and two root code
   origins of the program's own, the second after a split point (two per-ROM
   parts). Built with a stopped clock, so the time stamp and the CRC are
   always the same. */
int dkPutc();

const char greeting[] = "image\n";
int counter;

xmem int twice(int x) { return x + x; }

#rcodorg lower 0x00 0x4000 0x0100 apply
#rcodorg upper 0x00 0x5000 0x0100 follows lower splitbin

root int thrice(int x) { return x + x + x; }
root int sum(int a, int b, int c) { return twice(a) + thrice(b) + c; }
root int sum2(int a, int b, int c) { return twice(a) + thrice(b) + c + sum(a, b, c); }

#rcodorg rootcode resume

void say(char *s) { while (*s) dkPutc(*s++); }

int main() {
  counter = sum2(1, 1, 1);
  say(greeting);
  dkPutc('0' + counter);
  dkPutc('\n');
  return 0;
}
