/* Refused: a long case label. Case labels are int or unsigned constants; a
   switch on a long still compares the whole value. */
main()
{
   long v;
   v = 70000L;
   switch (v) {
   case 70000L:
      printf("big\n");
      break;
   default:
      printf("other\n");
   }
}
