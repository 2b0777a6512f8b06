/* A declaration after a function's first statement is one error, at the
   declaration; its names are still declared, so that the statements after it
   compile without further errors. */
typedef unsigned char byte;
int total;
void plain()
{
   total = 1;
   int later;
   later = 2;
   total = total + later;
}
void in_block()
{
   if (total) {
      total = 0;
      static char kept[3];
      kept[0] = 1;
   }
}
void named_type()
{
   total = 2;
   byte b;
   b = 3;
   total = b;
}
main()
{
   plain();
   in_block();
   named_type();
}
