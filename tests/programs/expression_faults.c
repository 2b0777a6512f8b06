/* Expressions that once compiled wrongly: a char or word stored through a
   pointer whose value is an operand, and a value pushed to make room that
   must come back off the stack; assignments inside call arguments;
   brackets in character constants; the sign of a negated float zero; 0 stored in a pointer. */
char buf[8];
int words[2];
long longs[2];

int copy(char *d, char *src)
{
   int n;
   n = 0;
   while ((*d = *src) != 0) { d++; src++; n++; }
   return n;
}

main()
{
   char *d; char *s; char c; char k; int r; int *ip; long *lp; long m; float z; float y;
   printf("copy %d %s\n", copy(buf, "hello"), buf);
   d = buf; s = "AB"; c = 'B'; k = 3;
   /* The stored char as the left operand, against constants and chars. */
   printf("%d %d %d %d\n", (*d = *s) + 1, (*d = *s) - 'A', (*d = *s) == 'A', (*d = 200) > 100);
   printf("%d %d %d %d\n", (*d = *s) - c, c - (*d = *s), (*d = *s) < c, (*d = *s) & c);
   printf("%d %d %d %d\n", (*d = *s) * k, (*d = *s) / k, (*d = *s) % k, (*d = *s) << 1);
   printf("%d %d\n", (*d = *s) - (buf[1] = s[1]), (*d = *s) | (buf[1] = 2));
   r = c = *d = *s;
   printf("%d %d %d\n", r, c, !(*d = *s));
   /* Words and longs pushed while the right operand is loaded. */
   ip = words; words[1] = 100; r = 7;
   printf("%d ", (*ip = words[1]) - r);
   printf("%d\n", (*ip = words[1]) - (words[1] = r));
   lp = longs; m = 5;
   printf("%ld\n", (*lp = 70000L) - m);
   /* Brackets in character constants and strings open no block. */
   r = 0; c = '[';
   if (c == '[') r++;
   if (c != ']') r++;
   if (c != '{') r++;
   if (c != '}') r++;
   if (c != '(') r++;
   if (c != ')') r++;
   s = "[{(";
   if (s[0] == '[') r++;
   s = ")}]";
   printf("brackets %d %s\n", r, s);
   /* Minus flips the sign of a float, of zero too. */
   z = 0.0; y = -z; lp = (long *)&y;
   printf("%g %lx", -z, *lp);
   y = -1.5; y = -y;
   printf(" %g %lx\n", y, *lp);
   /* 0 is the null pointer: stored without a warning. */
   ip = 0; d = 0; lp = 0L;
   printf("%d %d %d\n", ip == 0, d == 0, lp == 0);
}
