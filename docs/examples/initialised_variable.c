/* Warned: initialised data that is not const goes to constant memory with the
   program's code. A board that runs its program from flash cannot change it
   there; the simulated processor and the simulated board hold the program in
   RAM, so this write goes through on them. */
int limit = 10;

main()
{
   limit = 20;
   printf("%d\n", limit);
}
