/* A script line the debugger cannot carry out ends the session. */
int x;

main()
{
   x = 1;
}
