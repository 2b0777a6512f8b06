/* Refused: anymem without its byte count. The count says how many bytes of
   root code must still be free for the function to go to root memory: write
   anymem 512 long total(). */
anymem long total(int n)
{
   return (long)n * 1000L;
}

main()
{
   printf("%ld\n", total(3));
}
