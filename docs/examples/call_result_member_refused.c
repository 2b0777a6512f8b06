/* Refused: an array member of a structure that a call returns, taken whole.
   Index it (f().name[0] is taken), or assign the result to a variable. */
struct item {
   char name[8];
   int count;
};

struct item first()
{
   struct item it;
   strcpy(it.name, "bolt");
   it.count = 4;
   return it;
}

main()
{
   printf("%c\n", first().name[0]);
   printf("%s\n", first().name);
}
