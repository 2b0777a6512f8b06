/* A sum or difference of two chars is a char: converted to long (or float),
   stored into a char or cast to one, it keeps its low eight bits; used as an
   int it is the whole sum. (int) on one operand gives the int sum everywhere. */
main()
{
   char a, b, low;
   long as_char, as_int;
   a = 200;
   b = 100;
   as_char = a + b;
   low = a + b;
   as_int = (int)a + b;
   printf("long %ld, char %d, int %d, (int)a + b %ld, size %d\n", as_char, low, a + b, as_int, sizeof(a + b));
}
