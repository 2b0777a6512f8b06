/* Refused: a character constant of more than one character, and a \B escape
   with no binary digit. Write one character: '\101' is 'A', '\B10' is 2. */
const char first = '\B2';

main()
{
   char a, c;
   a = 'ab';
   c = 2;
   if (c == '\B2') {
      printf("%d\n", '\1011');
   }
   printf("%d %d\n", a, c);
}
