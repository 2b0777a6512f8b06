/* Run-time pointer checks: stores through pointers into static variables,
   the stack, a structure and a malloc block run; a store through a
   pointer into a page that is not writable stops the program at its line. */
char text[4];
int words[3];
struct pt { int x; int y; } pts[2];

void fill(int *p, int n) { while (n-- > 0) *p++ = n; }

main()
{
   char local[3]; char *cp; int *ip; struct pt *sp; long *lp; long big; int *heap;
   cp = text; *cp = 'a'; cp[1] = 'b';
   ip = words; *ip = 1; ip[2] += 4;
   fill(words, 2);
   pts[0].x = 3; sp = &pts[1]; *sp = pts[0]; sp->y = 7;
   cp = local; *cp = 'c';
   lp = &big; *lp = 70000L;
   heap = malloc(4); heap[1] = 9; *heap = heap[1] * 2;
   printf("%c%c %d %d %d %d %c %ld %d\n", text[0], text[1], words[0], words[1], words[2], pts[1].x + pts[1].y, local[0], big,
          *heap);
   cp = (char *)0x1000;
   *cp = 1;
   printf("not reached\n");
}
