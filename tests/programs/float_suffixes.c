/* A floating constant takes the suffix f or l in either case, and each is the
   constant without it: a float. */
main()
{
   float x;
   x = 1.25L;
   printf("%d %d %d %d\n", x == 1.25, 2.5l == 2.5, 3e2L == 300.0, .5F == 0.5);
   printf("%d %d\n", sizeof(1.25L), sizeof(2.5l + 1));
   printf("%ld %ld\n", (long)(1.25L * 4), (long)(6.5e1l + 0.5f));
}
