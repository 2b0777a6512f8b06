/* A conditional left open at the end of the program is an error at its
   directive; the library bodies after the program are compiled as usual. */
main()
{
   printf("%d\n", 1);
}
#ifdef NOT_DEFINED
int never;
