/* Refused: the text of a call's arguments holds at most 300 characters
   (and 50 arguments). Keep a long text in an array and pass its name. */
main()
{
   printf("%s\n", "This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long. This text is long.");
}
