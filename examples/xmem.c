/* An xmem function lives in extended memory and is reached through the
   window at E000h: the call and return switch the page for it. Code and
   data that must stay put are root (the default for data). */
xmem long factorial(int n)
{
   if (n <= 1) return 1L;
   return n * factorial(n - 1);
}

root int twice(int n)
{
   return n + n;
}

main()
{
   printf("10! = %ld, twice 21 = %d\n", factorial(10), twice(21));
}
