/* The Z180 image: the BIOS in front, the start-up code after the interrupt
   vector table, root code, constant data and a global. Built with a stopped
   clock, so the time stamp and the CRC are always the same. */
int dkPutc();

const char greeting[] = "z180\n";
int counter;

int twice(int x) { return x + x; }

void say(char *s) { while (*s) dkPutc(*s++); }

int main() {
  counter = twice(21);
  say(greeting);
  dkPutc(counter);
  dkPutc('\n');
  return 0;
}
