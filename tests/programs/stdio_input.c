/* getchar, putchar and puts: the input is copied with its letters in upper
   case and its lines counted; getchar gives EOF after the last character. */
main()
{
   int c, lines, chars;
   lines = 0;
   chars = 0;
   for (;;) {
      c = getchar();
      if (c == EOF) break;
      ++chars;
      if (c == '\n') ++lines;
      putchar(toupper(c));
   }
   puts("-- end");
   printf("%d lines, %d characters, then %d\n", lines, chars, getchar());
   printf("%d\n", puts("four"));
   printf("%d\n", putchar(0x141));
}
