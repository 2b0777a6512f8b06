/* xstring and xdata tables in extended memory, and #ximport; a cast gives an
   xdata item the size of its type. */
int counter;
int defined_later;
xstring xs { "ab", "cde" };
xdata xd { '\x01', 2L, "z", &counter };
xdata xf { 1.5, 0x8000, &defined_later };
xstring one { "only" };
#ximport "blob.bin" BLOB
const long where = BLOB;
xdata xc { (char)1, (char)0x1FF, (int)7.9, sizeof(long) + 1 };
