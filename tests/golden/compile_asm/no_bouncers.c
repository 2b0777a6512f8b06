/* The No Bouncers option: an xmem function gets no bouncer in root and is
   entered by a far call; an address taken before its definition is the stub
   the definition writes in root (ld h, a / push hl), one taken after it the
   stub written at the end of the function that takes it (ld b, a / push bc);
   a call compiled before the definition leaves room for the far call. */
xmem int early(int a);
int (*p)(int);
nodebug xmem int late(int a) { return a + 1; }
nodebug main()
{
   p = early;
   early(3);
   p = late;
   late(2);
}
nodebug xmem int early(int a) { return a; }
