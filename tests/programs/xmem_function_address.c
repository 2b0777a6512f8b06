/* A function that assembly places in extended memory has no root entry:
   its address is refused by name (as a value, with '&' and as an argument),
   while calls of it, also through its parenthesised or cast name, are not. */
int xlab();
#if TARGETCPU == Z180
#asm xmem
xlab::
  ld hl,77
  ret
#endasm
#else
#asm xmem
xlab::
  ld hl,77
  lret
#endasm
#endif
int (*fp)();
int take(int (*p)()) { return 0; }
main()
{
   printf("%d\n", xlab());
   printf("%d\n", (xlab)());
   printf("%d\n", ((int (*)())xlab)());
   fp = xlab;
   fp = &xlab;
   take(xlab);
}
