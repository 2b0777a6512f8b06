/* An index a call returns added to, or subtracted from, a pointer a call
   returns, in either order: the index is scaled by the size of what the
   pointer points to, for char, int, long and structure pointees, read and
   written; a long index, four bytes on the stack, as well. */
int b[4];
char c[4];
long l[4];
struct t { char x; int y; long z; } st[4];
int *pb() { return b; }
char *pc() { return c; }
long *pl() { return l; }
struct t *ps() { return st; }
int idx(int i) { return i; }
char cidx(char i) { return i; }
long lidx(long i) { return i; }

main()
{
   int i;
   for (i = 0; i < 4; i++) {
      b[i] = 10 * i + 10; c[i] = i + 'a'; l[i] = 100000L * i + 7L;
      st[i].x = 'A' + i; st[i].y = 1000 + i; st[i].z = -70000L * i;
   }
   printf("%d %d %d %d\n", *(idx(1) + pb()), *(pb() + idx(1)), *(pb() + 3 - idx(1)), *(cidx(3) + pb()));
   printf("%c %c %c\n", *(idx(2) + pc()), *(pc() + idx(3)), *(pc() + 3 - idx(3)));
   printf("%ld %ld %ld %ld\n", *(idx(3) + pl()), *(pl() + idx(2)), *(pl() + 3 - idx(1)), *(cidx(1) + pl()));
   printf("%c %d %ld\n", (idx(2) + ps())->x, (ps() + idx(3))->y, (ps() + 3 - idx(2))->z);
   printf("%d %ld\n", (idx(1) + pb())[1], (idx(1) + pl())[2]);
   printf("%d %d\n", (int)(idx(3) + pl() - pl()), (int)(pb() + idx(2) - (idx(1) + pb())));
   i = 2;
   printf("%d %ld %d %d\n", *(lidx(1) + pb()), *(lidx(2) + pl()), *((long)i + pb()), (lidx(3) + ps())->y);
   *(idx(2) + pb()) = 55; *(pl() + idx(1)) = 123456L; (idx(1) + ps())->y = -9;
   *(idx(0) + pc()) = 'z';
   printf("%d %ld %d %c\n", b[2], l[1], st[1].y, c[0]);
}
