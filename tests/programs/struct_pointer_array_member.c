/* A structure whose member is an array of pointers to the structure itself:
   a small tree built of such nodes, summed and measured. */
struct node { int v; struct node *kids[2]; };
struct node pool[5];

int sum(struct node *n)
{
   if (n == 0) return 0;
   return n->v + sum(n->kids[0]) + sum(n->kids[1]);
}

main()
{
   int i;
   struct node local;
   for (i = 0; i < 5; i++) {
      pool[i].v = i + 1;
      pool[i].kids[0] = 0;
      pool[i].kids[1] = 0;
   }
   pool[0].kids[0] = &pool[1];
   pool[0].kids[1] = &pool[2];
   pool[1].kids[1] = &pool[3];
   pool[2].kids[0] = &pool[4];
   local.v = 100;
   local.kids[0] = &pool[0];
   local.kids[1] = pool[0].kids[1]->kids[0];
   printf("%d %d %d\n", sum(&pool[0]), sum(&local), local.kids[0]->kids[1]->kids[0]->v);
   printf("%d %d %d\n", sizeof(struct node), sizeof local.kids, sizeof(pool[0].kids[1]));
}
