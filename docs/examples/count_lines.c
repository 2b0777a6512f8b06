/* Counts the lines and characters of its standard input: under exec, getchar
   reads the bytes of --stdin FILE (--stdin - for the tool's own standard
   input, a pipe say) and gives EOF after the last.
       printf 'one\ntwo\n' | vekstage exec --stdin - docs/examples/count_lines.c */
main()
{
   int c, lines, chars;
   lines = 0;
   chars = 0;
   while ((c = getchar()) != EOF) {
      chars++;
      if (c == '\n') lines++;
   }
   printf("%d lines, %d characters\n", lines, chars);
}
