/* Directives with nothing after their word are reported at their own line;
   several errors on one line are listed from left to right; an 8 or 9 in an
   octal number is named as such. The Z180 has no root code origins. */
int x;
#if TARGETCPU != Z180
#rcodorg
#endif
main()
{
#error
#warns
   x = 089;
   x = undeclared1; x = undeclared2; x = undeclared3;
   printf("%d\n", x);
}
