/* Calls of library functions: a trace into printf and on into its
   formatter, then into sprintf, whose parameter hides a global of the
   program; and a call of a library routine in assembly. */
int n;
char buf[8];

main()
{
   int k;
   k = 3;
   n = k + 2;
   printf("n=%d\n", n);
   sprintf(buf, "%d", k);
   n = strlen(buf);
   n = 7;
}
