/* A switch on a long: a value takes the case it equals and no other; 65536
   and 0x50005 differ from 0 and 5 in their high word and go to default. */
int kind(long v)
{
   switch (v) {
      case 0: return 0;
      case 5: return 1;
      case -1: return 2;
      default: return 3;
   }
}
main()
{
   printf("%d %d %d %d %d\n", kind(0L), kind(65536L), kind(0x50005L), kind(5L), kind(-1L));
}
