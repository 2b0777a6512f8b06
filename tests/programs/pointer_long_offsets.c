/* A pointer moved by a long constant moves by its 16-bit value, the most
   negative long and its neighbours included. */
const char text[8] = "abcdefg";
const int words[4] = { 10, 20, 30, 40 };

main()
{
   const char *cp;
   const int *ip;
   cp = text + 3;
   cp = cp - ~0x7FFFFFFFL; printf("%c ", *cp);
   cp = cp + ~0x7FFFFFFFL; printf("%c ", *cp);
   cp = cp - 0x7FFFFFFFL; printf("%c ", *cp);
   cp = cp + 0x7FFFFFFFL; printf("%c ", *cp);
   cp = cp - (-0x7FFFFFFFL - 1); printf("%c ", *cp);
   cp = cp - 0x10002L; printf("%c\n", *cp);
   ip = words + 1;
   ip = ip - ~0x7FFFFFFFL; printf("%d ", *ip);
   ip = ip - 0x7FFFFFFFL; printf("%d ", *ip);
   ip = ip + 0x7FFFFFFFL; printf("%d\n", *ip);
}
