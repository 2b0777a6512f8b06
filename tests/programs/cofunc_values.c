/* Cofunctions that take and return four-byte values (long, unsigned long,
   float), with four-byte locals kept across a yield in their static frames.
   Each pass of the loop prints a '.'. */
int dkPutc();
void hex(unsigned long v)
{
   int i;
   for (i = 28; i >= 0; i -= 4) dkPutc("0123456789abcdef"[(int)(v >> i) & 15]);
   dkPutc(' ');
}
cofunc long triple(long a) { long t; t = a; yield; return t * 3L; }
cofunc unsigned long shifted(unsigned long u) { yield; return u >> 4; }
cofunc float half(float f) { float h; h = f / 2.0; yield; return h; }
main()
{
   long r;
   unsigned long u;
   float f;
   int i;
   r = 0; u = 0; f = 0;
   for (i = 0; i < 4; i++) {
      costate {
         waitfordone { r = triple(0x1234567L); u = shifted(0xFEDCBA98L); }
         hex(r); hex(u);
         waitfordone { f = half(5.0); }
         hex((long)(f * 100.0));
         waitfordone { r = triple(-2L); }
         hex(r);
      }
      dkPutc('.');
   }
   dkPutc('\n');
}
