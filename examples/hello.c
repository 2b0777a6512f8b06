/* The first program: a greeting and a few numbers through printf. */
main()
{
   int i;
   printf("Hello from the board.\n");
   for (i = 1; i <= 3; i++) printf("%d squared is %d\n", i, i * i);
}
