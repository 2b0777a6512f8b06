/* == and != between constants where one is a float fold to the int 1 or 0,
   as every other comparison does, in every place a value goes. */
unsigned su; long sl; int ai[8];
main()
{
   su = (2u != 236.25); printf("a %u\n", su);
   su = (2.0 == 2.0); printf("b %u\n", su);
   su = (2.0 != 2.0); printf("c %u\n", su);
   su = (236.25 == 2u); printf("d %u\n", su);
   sl = 5L + (-1 != 0.5); printf("e %ld\n", sl);
   ai[5] = 13;
   sl = 0;
   sl += ((long)((ai[5] %= 8, 2u) != 236.25)); printf("f %ld %d\n", sl, ai[5]);
   if (3 == 3.0) printf("g yes\n"); else printf("g no\n");
   if (1.5 != 1.5) printf("h yes\n"); else printf("h no\n");
   printf("i %d %d\n", (int)(0.0 == -0.0), (int)(1e10 != 1e10 + 1));
}
