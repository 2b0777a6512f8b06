/* Number conversions, absolute values, rand and the heap of the standard
   library. */
int dkPutc();
void pr(char *s) { while (*s) dkPutc(*s++); dkPutc('\n'); }
void pn(int n) { char buf[8]; pr(itoa(n, buf)); }
void pu(unsigned n) { char buf[8]; pr(utoa(n, buf)); }

main()
{
   char buf[16];
   char *a, *b, *c, *d;
   int i;
   pr(itoa(0, buf));
   pr(itoa(-1234, buf));
   pr(itoa(-32767 - 1, buf));
   pr(utoa(65535u, buf));
   pr(ltoa(-2147483647L - 1, buf));
   pr(ltoa(0L, buf));
   pr(ultoa(4000000000UL, buf));
   pn(atoi("  -42x"));
   pn(atoi("\t+17"));
   pn(atoi("x1"));
   pn(atoi("40000"));               /* wraps at 16 bits */
   pr(ltoa(atol("+123456789"), buf));
   pr(ltoa(atol(" -2147483648"), buf));
   pn(abs(-5));
   pn(abs(7));
   pn(abs(-32767 - 1));
   pr(ltoa(labs(-70000L), buf));
   for (i = 0; i < 5; i++) pn(rand());
   srand(1);
   pn(rand());
   srand(12345);
   pn(rand());
   pn(rand());
   /* The heap: the library's pool of 1024 bytes, first fit, neighbours joined. */
   a = malloc(100);
   b = malloc(200);
   c = malloc(50);
   pn(b - a);
   pn(c - b);
   free(b);
   d = malloc(150);                 /* in b's place */
   pn(d == b);
   free(a);
   free(d);
   free(c);
   free((char *)0);
   a = malloc(1000);
   pn(a != (char *)0);
   b = malloc(100);                 /* 22 bytes are left */
   pn(b == (char *)0);
   b = malloc(18);
   pn(b - a);
   free(a);
   free(b);
   a = malloc(1022);                /* everything, joined again */
   pn(a != (char *)0);
   b = malloc(1);
   pn(b == (char *)0);
   free(a);
   pn(malloc(2000) == (char *)0);
   pn(malloc(65535u) == (char *)0);
}
