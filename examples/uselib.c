/* Libraries are brought in with #use (there is no #include): the compiler
   finds string.lib through the library directory file and compiles what the
   program uses of it. printf's stdio.lib comes with every program. */
#use string.lib

main()
{
   char name[16];
   strcpy(name, "board");
   strcat(name, "-1");
   printf("%s has %d characters\n", name, strlen(name));
}
