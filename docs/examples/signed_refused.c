/* Refused: signed is no type word of the dialect. int, short and long are
   signed already; char is unsigned (a small signed number fits in an int). */
main()
{
   signed char delta;
   delta = 1;
   printf("%d\n", delta);
}
