/* A library the library directory names but that is missing is reported by
   name; the compile goes on without it. */
main()
{
   printf("%d\n", 6 * 7);
}
