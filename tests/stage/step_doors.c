/* Calls that come back elsewhere than after themselves: the epilogue routine
   of SP and IX frames (root and extended memory), the costatement and
   waitfordone headers, cofunctions and the slice's entry and yield. */
int dkPutc();
static int n;
char buf[160];

int sp_frame(int a, int b) { int t; t = a + b; return t; }

useix int ix_frame(int a) { int t[3]; t[0] = a; t[2] = t[0] * 2; return t[2]; }

xmem int far_frame(int a) { int t; t = a - 1; return t; }

cofunc int co_add(int a)
{
   int x;
   x = a + 1;
   yield;
   return x;
}

main()
{
   int i, v;
   v = 0;
   for (i = 0; i < 2; i++) {
      v = v + sp_frame(i, 2) + ix_frame(i) + far_frame(i);
      slice(buf, 160, 2) { n++; yield; n++; }
      costate {
         waitfordone { v = co_add(v); }
      }
   }
   dkPutc('0' + (v & 7));
   dkPutc('\n');
}
