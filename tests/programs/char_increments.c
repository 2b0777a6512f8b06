/* ++ and -- on chars reached through an address, used as values. */
int k, j;
char *gp;
char ga[4];
struct S { char c; int i; } gs;
main()
{
   char cs; char v4; char arr[3]; struct S ls; char *p;
   long r;
   cs = 180; k = --cs; printf("%d\n", k);
   k = cs++; printf("%d %d\n", k, cs);
   v4 = 10; r = --v4 + 9; printf("%ld\n", r);
   j = 1; arr[0] = 0; arr[j] = 9; k = ++arr[j]; printf("%d\n", k);
   k = arr[j]--; printf("%d %d\n", k, arr[j]);
   ls.c = 5; k = ++ls.c + 1; printf("%d\n", k);
   p = arr; k = ++*p; printf("%d\n", k);
   gp = ga; ga[j] = 0; k = ++gp[j]; printf("%d\n", k);
   gs.c = 9; k = --gs.c * 2; printf("%d\n", k);
   cs = 255; k = ++cs; printf("%d\n", k);
   cs = 0; k = 0;
   /* The test sees the value before the decrement: 0 wraps cs to 255 and the loop goes on, then
      255 ends it with k at 2 and cs at 254. */
   while (5) { k++; if (cs--) break; }
   printf("%d %d\n", k, cs);
   cs = 255; if (cs++) printf("a1\n"); else printf("a0\n");
   cs = 0; k = cs-- ? 5 : 6; printf("%d %d\n", k, cs);
   /* The old value 255 is widened before 1L is added, so r is 256 while gs.c wraps to 0. */
   gs.c = 255; r = gs.c++ + 1L; printf("%ld %d\n", r, gs.c);
}
