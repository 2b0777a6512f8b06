/* Uses counters.lib, a library of one's own: own_library.dir lists it after
   the standard libraries, and the project own_library.vkp names that file.
       vekstage exec --project own_library.vkp own_library.c
   (run in this folder: the paths in both files are taken from it). */
#use counters.lib

main()
{
   int wheel, i;
   count_reset(&wheel);
   for (i = 0; i < 7; i++) count_up(&wheel, 3);
   printf("after 7 steps of a wheel of 3: %d\n", wheel);
}
