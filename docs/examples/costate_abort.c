/* abort ends a costatement's pass as reaching its end does: the next pass
   of the loop starts it from its top again. */
main()
{
   int pass, starts;
   starts = 0;
   for (pass = 0; pass < 6; pass++) {
      costate {
         starts++;
         printf("start %d\n", starts);
         yield;
         if (starts == 1) abort;
         printf("end of the block after start %d\n", starts);
      }
   }
}
