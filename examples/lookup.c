/* Calls to library functions for the function lookup; the strcpy on line 8
   is a call still to be written (Edit/Function Help with the caret on it). */
main()
{
   char name[20];
   strcpy(name, "board");
   printf("Hello from the %s.\n", name);
   strcpy
   printf("Hello, %s.\n", name);
}
