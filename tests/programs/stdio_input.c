/* getchar, putchar, puts and kbhit: the input is copied with its letters in
   upper case and its lines counted; a character waits until the last one is
   read, and getchar gives EOF after it. */
main()
{
   int c, lines, chars;
   lines = 0;
   chars = 0;
   printf("waiting %d\n", kbhit());
   for (;;) {
      c = getchar();
      if (c == EOF) break;
      ++chars;
      if (c == '\n') ++lines;
      putchar(toupper(c));
   }
   puts("-- end");
   printf("waiting %d\n", kbhit());
   printf("%d lines, %d characters, then %d\n", lines, chars, getchar());
   printf("%d\n", puts("four"));
   printf("%d\n", putchar(0x141));
}
