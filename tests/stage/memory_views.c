/* A table in extended memory and a function there: the watch, dump and
   disassembly views of the same bytes. */
xdata table { (char)1, 2, 300L };
int total;

xmem int twice(int n)
{
   int r;
   r = n + n;
   return r;
}

main()
{
   total = twice(4);
   total = 0;
}
