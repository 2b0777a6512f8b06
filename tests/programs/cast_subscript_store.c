/* An element reached by subscripting a cast designates storage: it takes
   assignments, compound assignments and increments. */
int x;
long big;
char buf[120];
int words[4];
main()
{
   unsigned char b;
   char v;
   int i, local;
   long wide;
   b = 0x12; v = 7; i = 3;
   x = 0x3456;
   ((unsigned char *)&x)[0] = b;
   ((char *)buf)[100] = v;
   ((char *)(unsigned)buf)[i] = 'q';
   /* The Z180 stores the low byte first, so writing byte 0 of x turns 0x3456 into 0x3412. */
   printf("%x %d %c\n", x, buf[100], buf[3]);
   local = 0x1111;
   ((unsigned char *)&local)[1] = 0xAB;
   ((unsigned char *)&local)[0] += 2;
   printf("%x %d %d\n", local, ((int *)&local)[0] == local, *(unsigned char *)&local + 1);
   big = 0x01020304L; wide = 0L;
   ((unsigned char *)&big)[3]++;
   ((int *)&wide)[1] = -1;
   ((char *)&wide)[i - 3] = 5;
   /* Byte 3 is the top byte, so big becomes 0x02020304; wide gets 0xFFFF in its upper word and 5
      in its low byte, giving 0xFFFF0005. */
   printf("%lx %lx\n", big, wide);
   ((long *)words)[1] = 0x00070008L;
   ((int *)buf)[i] = words[2] + words[3];
   printf("%d %d %d\n", words[2], words[3], ((int *)buf)[3]);
}
