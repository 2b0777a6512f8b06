/* Refused: there are no bit-fields. Keep the bits in an unsigned member and
   mask them: (flags & 0x07) for the low three. */
struct status {
   unsigned mode : 3;
   unsigned ready : 1;
};

main()
{
   struct status s;
   s.mode = 5;
   printf("%d\n", s.mode);
}
