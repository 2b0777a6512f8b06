/* Refused: a program without main. The error names the program, with no
   line: it is about the program as a whole. */
int twice(int n)
{
   return n + n;
}
