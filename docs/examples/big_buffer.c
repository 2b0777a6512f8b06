/* The stack holds 4 KB (D000h-DFFFh): a function's automatic variables live
   there, so a large buffer is static (or global). An automatic buffer of
   5,000 bytes overflows the stack: run-time error 230. */
main()
{
   static char samples[5000];
   int i;
   for (i = 0; i < 5000; i++) samples[i] = i % 7;
   printf("%d\n", samples[4999]);
}
