/* Slices: costatements that run on a stack of their own, in a buffer the
   program gives or one reserved for them; yield, waitfor and abort. Their
   bodies use static variables (the function's frame lies on another stack). */
int dkPutc();
static int n, k;
char buf[200];
main()
{
   int i;
   for (i = 0; i < 6; i++) {
      slice(buf, 200, 5) { dkPutc('a'); yield; dkPutc('b'); waitfor(n > 2); dkPutc('c'); }
      slice(120, 3) { k++; dkPutc('0' + k); if (k == 2) abort; dkPutc('z'); }
      n++;
   }
   dkPutc('\n');
}
