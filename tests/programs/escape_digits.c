/* Octal escapes take at most three digits and stop at a digit that is not
   octal; hexadecimal escapes take every hexadecimal digit that follows.
   In strings and in character constants. */
void show(char *s, int n)
{
   int i;
   for (i = 0; i < n; i++) printf("%d ", s[i]);
   printf("\n");
}
main()
{
   show("\1234", 3);
   show("1\0002", 4);
   show("\18\0777", 5);
   show("\x0041\x4g\x00000062", 5);
   show("\12\1\0", 4);
   printf("%d %d %d %d %d\n", '\101', '\7', '\x041', '\0', '\377');
   printf("%d %d\n", sizeof("\1234"), sizeof("\x00041z"));
}
