/* A stray word after the last function: reported at the word. */
main()
{
   printf("%d\n", 1);
}
stray
