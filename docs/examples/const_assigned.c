/* An assignment to a const global is taken without a message: the compiler
   does not check const there. Do not assign what you declared const: on a
   board that runs from flash it stays as it was (the simulated board keeps
   the program in RAM, where the store takes). */
const int limit = 10;

main()
{
   limit = 20;
   printf("%d\n", limit);
}
