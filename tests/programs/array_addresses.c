/* The address of an array (a member reached through pointers, a typedef'd
   array, a local one) points to the whole array: arithmetic on it steps over
   whole arrays; an array meets a null pointer in a conditional. */
typedef char ROW[5];
typedef int VEC[3];
struct Q { int arr[4]; };
struct P { char c; VEC arr; struct Q *q; ROW name; };
struct Q qq;
struct P pp[2];
ROW rows[3];
char a[2][3][28];
char plain[4];
int total(VEC *v) { return (*v)[0] + (*v)[1] + (*v)[2]; }
char *pick(int c) { return c ? plain : (void *)0; }
char *other(int c) { return c ? (void *)0 : plain; }
main()
{
   struct P *p;
   VEC *pv;
   ROW *pr;
   ROW local;
   VEC lv;
   char *e;
   int i;
   p = pp;
   pp[0].q = &qq;
   pv = &p->arr;
   (*pv)[0] = 1; (*pv)[1] = 2; (*pv)[2] = 3;
   printf("%d %d\n", total(&p->arr), total(pv));
   pv = &p[1].arr;
   (*pv)[2] = 40;
   printf("%d %d\n", pp[1].arr[2], (int)((char *)(pv + 1) - (char *)pv));
   (*&p->q->arr)[3] = 77;
   printf("%d %d\n", qq.arr[3], (int)((char *)(&p->q->arr + 1) - (char *)qq.arr));
   pr = &local;
   (*pr)[0] = 'h'; (*pr)[1] = 0;
   printf("%s %d\n", local, (int)((char *)(&local + 1) - local));
   pr = &rows[0];
   pr[1][2] = 'z';
   printf("%c %d\n", rows[1][2], (int)(&rows[2] - &rows[0]));
   lv[0] = 5; lv[1] = 6; lv[2] = 7;
   printf("%d\n", total(&lv));
   e = (char *)(&a[0][0] + 1);
   e[0] = 'x';
   e = (char *)(&a[1][0] + 2);
   e[3] = 'y';
   printf("%d %d %d\n", a[0][1][0], a[1][2][3], (int)(e - a[0][0]));
   printf("%d\n", (int)(*(&a[0] + 1) - a[0]));
   i = 1;
   printf("%d\n", (int)((char *)(&p->name + i) - p->name));
   printf("%d %d %d %d\n", pick(1) == plain, pick(0) == 0, other(0) == plain, other(1) == 0);
}
