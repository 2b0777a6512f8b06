/* A script line the debugger cannot carry out is refused; the script goes on. */
int x;

main()
{
   x = 1;
}
