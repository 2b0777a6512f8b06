/* A static object is declared from its declarator on: its initialiser may
   name it (a node of a ring, an array pointing into itself, its size). */
typedef struct node { const int *a; const struct node *n; } NODE;
const int aa = 3;
const NODE n = {&aa, &n};
const NODE ring[] = { {&aa, &ring[1]}, {&aa, &ring[2]}, {&aa, &ring[0]} };
char *const self = (char *)&self;
const void *const tab[] = { "x", tab, &tab[2], 0 };
const int k = sizeof(k) + 1;
int walk(void)
{
   static const NODE loop = {0, &loop};
   const NODE *p;
   int i;
   p = &ring[0];
   for (i = 0; i < 7; i++) p = p->n;
   return (int)(p - ring) + (loop.n == &loop) * 10;
}
main()
{
   printf("%d %d %d\n", *n.a, n.n == &n, n.n->n->a == &aa);
   printf("%d %d\n", walk(), self == (char *)&self);
   printf("%d %d %d\n", (int)sizeof(tab), tab[1] == (void *)tab, tab[2] == (void *)&tab[2]);
   printf("%d %d\n", k, (int)sizeof(ring));
}
