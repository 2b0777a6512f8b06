/* Globals and statics without an initialiser start at zero. Initialised data
   is placed in constant memory (the flash on a board): declare it const, and
   give a variable that the program changes its first value in a statement.
   A static local keeps its value from one call to the next. */
int calls;
const int table[4] = {10, 20, 30};
const char greeting[] = "hello";

int next_ticket()
{
   static int ticket;
   if (ticket == 0) ticket = 100;
   ticket++;
   calls++;
   return ticket;
}

main()
{
   int first, second;
   first = next_ticket();
   second = next_ticket();
   printf("%s: tickets %d and %d, table[3] = %d, calls = %d\n", greeting, first, second, table[3], calls);
}
