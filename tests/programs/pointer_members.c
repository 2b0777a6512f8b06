/* Members reached through pointers: members at non-zero offsets read and
   written through local pointers, constants stored into array members,
   long members in mixed expressions, members of array elements, and casts
   of subscripts and members. */
struct node {
   int a;
   int b;
   struct node *next;
   long c;
   char ch;
   int v[5];
};
struct node n1, n2, list[3];
int *refs[3];
int k1, k2;

/* The same through a pointer parameter. */
int fill(struct node *p, int j)
{
   p->v[j] = 5;
   p->v[1] = 6;
   p->c = 70000L;
   p->ch = 'q';
   p->b = p->v[j] * p->v[1] + (int)(p->c % 1000);
   return p->a + (int)(p->c % 1000) + p->v[3] + p->b;
}

main()
{
   struct node *p, *q;
   long x;
   int j, r;
   int *ip;
   char *cp;

   p = &n1; q = &n2;
   n1.a = 3; n1.b = 7; n1.next = &n2; n1.c = 123456L; n1.ch = 'z';
   x = p->b;
   printf("%ld\n", x);
   q->next = p->next;
   printf("%d\n", n2.next == &n2);
   p->b = p->a * 89;
   printf("%d %d\n", n1.b, p->b);
   x = p->c + p->b;
   printf("%ld %c\n", x, p->ch);
   q->c = p->c * 2;
   q->ch = p->ch - 1;
   printf("%ld %c\n", n2.c, n2.ch);

   for (j = 0; j < 5; ++j) p->v[j] = 5;
   p->v[2] = -1;
   q->v[4] = 300;
   printf("%d %d %d %d %d %d\n", n1.v[0], n1.v[1], n1.v[2], n1.v[3], n1.v[4], n2.v[4]);
   j = 3;
   p->v[j] = 9;
   p->next->v[j] = p->v[j] + 1;
   printf("%d %d\n", n1.v[3], n2.v[3]);

   n1.a = 4; n1.c = 12345L;
   r = p->a + (int)(p->c % 1000) + p->v[3];
   printf("%d\n", r);
   x = p->c / 100 + p->b + p->v[j];
   printf("%ld\n", x);

   q = list;
   for (j = 0; j < 3; ++j) {
      q[j].b = j * 10 + 1;
      list[j].next = &list[(j + 1) % 3];
   }
   q = &list[1];
   printf("%d %d %d\n", q->b, q->next->b, q->next->next->b);
   q->next->b = q->b + q->next->next->b;
   printf("%d\n", list[2].b);

   refs[0] = &k1; refs[1] = &k2; k1 = 77; k2 = -5;
   j = 1;
   ip = (int *)refs[j];
   printf("%d %d\n", *ip, *(int *)refs[0]);
   cp = (char *)p->next;
   printf("%d\n", (struct node *)cp == &n2);
   x = (long)p->b + (long)list[j].b;
   printf("%ld\n", x);
   r = (int)p->c;
   printf("%d\n", r);

   n2.a = 2; n2.v[3] = 4;
   r = fill(&n2, 2);
   printf("%d %d %d %ld %c %d\n", r, n2.v[2], n2.v[1], n2.c, n2.ch, n2.b);
}
