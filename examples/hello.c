/* The first program: a greeting through the BIOS's character output. */
int dkPutc();

void puts2(char *s) { while (*s) dkPutc(*s++); }

main()
{
   puts2("Hello from the board.\n");
}
