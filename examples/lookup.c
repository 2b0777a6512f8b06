/* Calls to library functions for the function lookup: Edit/Function Help
   with the caret on a name shows its description and can write the call. */
main()
{
   char name[20];
   strcpy(name, "board");
   printf("Hello from the %s.\n", name);
   strcpy(name, "world");
   printf("Hello, %s.\n", name);
}
