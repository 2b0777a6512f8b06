/* Each piece of a joined literal reads its own escapes. */
#define ESC "\x1b"

void bytes(char *s, int n)
{
   int i;
   for (i = 0; i < n; i++) printf(" %d", s[i]);
   printf("\n");
}

main()
{
   bytes("\x1b" "A", 3);
   bytes("\1" "23", 4);
   bytes(ESC "[2J", 5);
   bytes("\1234", 3);
   bytes("Hello, "
         "world", 13);
}
