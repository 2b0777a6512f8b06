/* Every function of the string, character, number and stdio libraries
   called once, so that each of their modules is compiled and linked
   (without a warning) on both processors; tests/target checks that
   library_all_*.c name every function the standard library declares. */
char buf[64];
char other[64];

main()
{
   char *p;
   int n;
   /* string.lib */
   strcpy(buf, "abc");
   strncpy(other, buf, 8);
   strcat(buf, "def");
   memcpy(other, buf, 7);
   memmove(other + 1, other, 3);
   memset(other + 6, 0, 2);
   n = strlen(buf) + strcmp(buf, other) + strncmp(buf, other, 1) + memcmp(buf, other, 1);
   p = strchr(buf, 'c');
   p = strrchr(p, 'd');
   p = strstr(p, "ef");
   printf("%d %s %s\n", n, p, other);
   /* ctype.lib */
   n = isdigit('1') + isxdigit('f') + isupper('A') + islower('a') + isalpha('b') + isalnum('2') + isspace(' ')
       + iscntrl(1) + isprint('x') + isgraph('!') + ispunct('?');
   printf("%d %c%c\n", n, toupper('a'), tolower('B'));
   /* stdlib.lib */
   n = atoi("12") + abs(-3) + (int)atol("5") + (int)labs(-1L) + (rand() & 0);
   srand(3);
   printf("%d %s %s %s %s\n", n, itoa(-9, buf), utoa(9, other), ltoa(-99L, buf + 20), ultoa(99UL, other + 20));
   p = malloc(10);
   free(p);
   bfree(buf + 40, buf + 39);
   /* stdio.lib */
   putchar('>');
   puts("<");
   sprintf(buf, "%5.1f", 2.25);
   printf("%s\n", buf);
   if (0) getchar();
}
