/* #if computes in 16 bits: 0xFFFF + 1 wraps round to 0, so it is not
   0x10000. Compare values that fit in 16 bits. */
main()
{
#if 0xFFFF + 1 == 0x10000
   printf("32 bits\n");
#else
   printf("16 bits\n");
#endif
#if 0xFFFF + 1 == 0
   printf("0xFFFF + 1 is 0\n");
#endif
}
