/* Refused: a character constant of more than one character, and a \B escape
   with no binary digit. Write one character: '\101' is 'A', '\B10' is 2. */
main()
{
   char a, b, c;
   a = 'ab';
   b = '\1011';
   c = '\B2';
   if (a == 'a') {
      printf("%d %d %d\n", a, b, c);
   }
}
