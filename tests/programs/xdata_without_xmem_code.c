/* Tables in extended memory in a program whose functions all lie in root:
   there are no calls into extended memory for the start-up code to prepare.
   The tables are read back with xmem2root. The oracle has no extended
   memory: root arrays stand for the tables, their addresses for physical
   ones. */
#ifdef __AVR__
const char table_bytes[7] = { 1, 2, 0, 44, 1, 0, 0 };
const char words_text[5] = { 'a', 'b', 'c', 'd', 'e' };
unsigned long words_table[2];
__attribute__((constructor)) static void place_words(void)
{
   words_table[0] = (unsigned)words_text;
   words_table[1] = (unsigned)words_text + 2;
}
#define table ((unsigned)table_bytes)
#define words ((unsigned)words_table)
#define xmem2root(dst, src, n) memcpy(dst, (void *)(unsigned)(src), n)
#else
xdata table { (char)1, 2, 300L };
xstring words { "ab", "cde" };
#endif
main()
{
   char got[7];
   unsigned long at[2];
   int i;
   xmem2root(got, table, 7);
   for (i = 0; i < 7; i++) printf("%d ", got[i]);
   xmem2root(at, words, 8);
   xmem2root(got, at[1], 3);
   got[3] = 0;
   printf("%lu %s\n", at[1] - at[0], got);
}
