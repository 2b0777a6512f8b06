/* The address of an object is a pointer: sizeof gives a pointer's size for
   &x of every kind of array (static, automatic, global, a member) and of a
   scalar, while what the address points to keeps its own size. An array cast
   to a pointer type is a pointer too: its elements are those of the type cast
   to, with no bound left from the array (an index past the array's own count
   of elements is no error, at compile time or at run time). */
struct S { char c; int arr[7]; };
int g[10];
int g2[2][3];
long gl;
struct S gs;
char bytes[12];
main()
{
   static int s[5];
   static struct S ss;
   char a[6];
   struct S ls;
   struct S *ps;
   int (*rows)[3];
   int i;
   ps = &gs;
   printf("%d %d %d %d\n", sizeof(&s), sizeof(&a), sizeof(&g), sizeof(&g2));
   printf("%d %d %d %d\n", sizeof(&gs.arr), sizeof(&ss.arr), sizeof(&ls.arr), sizeof(&ps->arr));
   printf("%d %d %d %d\n", sizeof &s, sizeof &g, sizeof &ss.arr, sizeof(&gl));
   printf("%d %d %d %d\n", sizeof(*&s), sizeof(*&g2), sizeof((&g2)[1]), sizeof((&gs)->arr));
   printf("%d %d %d %d\n", sizeof(&s) + sizeof(&g), sizeof(&g + 1), sizeof(*&gl), sizeof(&g2[1]));
   printf("%d %d %d\n", sizeof((char *)&g), sizeof((char *)g2), sizeof((int (*)[3])g));
   rows = (int (*)[3])&g + 1;
   rows[1][2] = 9;
   ((char *)&bytes)[5] = 7;
   printf("%d %d %d %d\n", g[8], sizeof(*(int (*)[3])&g), (int)((char *)(rows + 1) - (char *)g), bytes[5]);
   ((char *)s)[8] = 1;
   i = 9;
   ((char *)s)[i] = 2;
   printf("%d\n", s[4]);
}
