/* A pointer cast to a pointer to an array: subscripts step by whole arrays,
   and sizeof of what it points to is the array's size. */
int cells[12];
long wide[6];

main()
{
   int *ip;
   void *vp;
   int i;
   for (i = 0; i < 12; i++) cells[i] = i * 10;
   for (i = 0; i < 6; i++) wide[i] = 100000L * i;
   ip = cells;
   vp = wide;
   printf("%d %d %d\n", ((int (*)[3])ip)[1][2], ((int (*)[4])ip)[2][1], (*((int (*)[3])ip + 3))[0]);
   printf("%u %u %u\n", sizeof(*(int (*)[3])ip), sizeof(*(long (*)[2])vp), sizeof((int (*)[3])ip));
   printf("%ld %d\n", ((long (*)[2])vp)[2][1], (int)((char *)((int (*)[3])ip + 2) - (char *)ip));
   ((int (*)[3])ip)[2][0] = -5;
   printf("%d\n", cells[6]);
}
