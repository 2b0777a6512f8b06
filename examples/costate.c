/* Two costatements take turns in a big loop: each waits its own number of
   passes (waitfor) and prints a letter; the loop ends after ten letters. */
int printed;

main()
{
   int a, b;
   a = 0;
   b = 0;
   printed = 0;
   while (printed < 10) {
      costate {
         waitfor(++a >= 2);
         a = 0;
         printf("A");
         printed++;
      }
      costate {
         waitfor(++b >= 3);
         b = 0;
         printf("b");
         printed++;
      }
   }
   printf("\n");
}
