/* Differences of pointers where one side is a call's result: against an
   array, a pointer variable and another call; of char, int and long
   pointers (the difference counts elements). */
char buf[10];
int words[6];
long longs[4];

int *word_at(int i) { return words + i; }
long *long_at(int i) { return &longs[i]; }

main()
{
   char *p;
   strcpy(buf, "hello");
   p = buf + 2;
   printf("%d %d %d %d\n", strchr(buf, 0) - buf, strchr(buf, 'l') - p, p - strchr(buf, 'o'),
          strchr(buf, 'o') - strchr(buf, 'e'));
   printf("%d %d %d\n", word_at(5) - words, words - word_at(3), word_at(4) - word_at(1));
   printf("%d %d\n", long_at(3) - longs, long_at(1) - long_at(3));
}
