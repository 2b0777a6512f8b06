/* String, memory block and character class functions of the standard
   library, printed through the BIOS's character output. */
int dkPutc();
void pr(char *s) { while (*s) dkPutc(*s++); dkPutc('\n'); }
void pn(int n) { char buf[8]; pr(itoa(n, buf)); }
int sign(int v) { return v < 0 ? -1 : v > 0; }

main()
{
   char buf[24];
   char b2[24];
   int i, n;
   char *p;
   strcpy(buf, "hello");
   strcat(buf, " world");
   pr(buf);
   pn(strlen(buf));
   pn(strlen(""));
   memcpy(b2, buf, 12);
   memmove(b2 + 2, b2, 5);          /* overlapping, upward */
   pr(b2);
   memmove(b2, b2 + 3, 6);          /* overlapping, downward */
   pr(b2);
   memset(b2, 'x', 3);
   pr(b2);
   memset(b2 + 3, 'y', 0);          /* a count of 0 changes nothing */
   memcpy(b2 + 3, "zz", 0);
   pr(b2);
   pn(sign(strcmp("abc", "abd")));
   pn(sign(strcmp("abd", "abc")));
   pn(sign(strcmp("ab", "abc")));
   pn(strcmp("same", "same"));
   pn(strncmp("abc", "abd", 2));
   pn(sign(strncmp("abc", "abd", 3)));
   pn(strncmp("abc", "abd", 0));
   pn(memcmp("a\377", "a\001", 2)); /* compared as unsigned characters */
   pn(memcmp("xy", "xy", 2));
   pr(strchr(buf, 'w'));
   pn(strchr(buf, 'q') == (char *)0);
   p = strchr(buf, 0);              /* the terminator can be found */
   pn(p - buf);
   pr(strrchr(buf, 'o'));
   pr(strstr(buf, "lo w"));
   pn(strstr(buf, "low") == (char *)0);
   pn(strstr(buf, "") == buf);
   memset(b2, '#', 8);
   strncpy(b2, "ab", 5);            /* filled with zeros up to 5 */
   pr(b2);
   pn(b2[4]);
   pn(b2[5]);
   strncpy(b2, "abcdefgh", 3);      /* not terminated */
   b2[6] = 0;
   pr(b2);
   n = 0;
   for (i = 0; i < 128; i++) if (isalpha(i)) n++;
   pn(n);
   n = 0;
   for (i = 0; i < 128; i++) if (ispunct(i)) n++;
   pn(n);
   n = 0;
   for (i = 0; i < 128; i++) if (isspace(i)) n++;
   pn(n);
   n = 0;
   for (i = 0; i < 256; i++) if (isprint(i)) n++;
   pn(n);
   n = 0;
   for (i = 0; i < 256; i++) if (iscntrl(i)) n++;
   pn(n);
   n = 0;
   for (i = 0; i < 256; i++) if (isxdigit(i)) n++;
   pn(n);
   pn(isdigit('7') + isdigit('a') + isalnum('Z') + isupper('a') + islower('a') + isgraph(' '));
   buf[0] = toupper('q');
   buf[1] = tolower('Q');
   buf[2] = toupper('5');
   buf[3] = tolower('@');
   buf[4] = 0;
   pr(buf);
}
