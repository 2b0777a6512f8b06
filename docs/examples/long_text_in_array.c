/* A long text kept in an array, passed by its name. */
const char notice[] = "This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long.";

main()
{
   printf("%d characters\n", sizeof notice - 1);
}
