/* A string literal with zeros inside: its size counts every byte up to its
   final zero, a constant index reaches each of them, and an xdata list takes
   them all. The oracle has no extended memory: a root array stands for the
   xdata list, its address for the physical one. */
#ifdef __AVR__
const char table_bytes[] = "a\0b\0\7";
#define table ((unsigned)table_bytes)
#define xmem2root(dst, src, n) memcpy(dst, (void *)(unsigned)(src), n)
#else
xdata table { "a\0b", (char)7 };
#endif
const char cs[] = "a\0b";
char *p;
main()
{
   char got[5];
   int i;
   printf("%u %u %u %u %u\n", sizeof("a\0b"), sizeof("\0"), sizeof(""), sizeof("ab\0\0c"), sizeof "\0\0\0");
   printf("%d %d %d %d\n", "a\0b"[2], "a\0b"[3], "x\0\101"[2], "\0z"[1]);
   p = "a\0b" + 2;
   printf("%d %u %d %d\n", *p, sizeof cs, cs[2], cs[3]);
   xmem2root(got, table, 5);
   for (i = 0; i < 5; i++) printf("%d ", got[i]);
   printf("\n");
}
