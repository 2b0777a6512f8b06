/* A shift takes the type of both its operands, as + and * do: an unsigned
   count makes the shift of a signed int unsigned (its sign is not kept), a
   long count makes it long. (int) on the count keeps the sign. */
main()
{
   int x;
   unsigned n;
   x = -16;
   n = 2;
   printf("x >> 2 %d, x >> n %u, x >> (int)n %d, size of x >> 2L %d\n", x >> 2, x >> n, x >> (int)n,
          sizeof(x >> 2L));
}
