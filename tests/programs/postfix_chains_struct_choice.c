/* A postfix ++ or -- followed by -> or [ ] steps the pointer and takes its
   value before the step; a conditional expression chooses between two
   structures (variables, a call's result, a pointer's target), also as the
   value returned; an array or structure member of a returned structure is
   indexed or followed down to a value. Each form runs in a loop, so that a
   stack left unbalanced would show. */
struct pt { int a; int b; };
struct box { int n; int s[5]; char c[3]; struct pt p; long l[2]; };
struct pt arr[4];
struct pt *sp;
int ia[6];
int *ap;
char ca[4];
char *cp;
struct pt gp, gq;

struct pt mkpt(int a, int b) { struct pt r; r.a = a; r.b = b; return r; }

struct box mk(int v)
{
   struct box b;
   int i;
   b.n = v;
   for (i = 0; i < 5; i++) b.s[i] = v * 10 + i;
   b.c[0] = 'a' + v; b.c[1] = 'b' + v; b.c[2] = 0;
   b.p.a = v; b.p.b = -v;
   b.l[0] = 100000L * v; b.l[1] = -3L * v;
   return b;
}

struct pt pick(int k, struct pt x, struct pt y) { return k ? x : y; }
struct pt pickg(int k) { return k > 1 ? gp : k ? mkpt(k, k + 1) : gq; }

main()
{
   struct pt p, q, r, *pq;
   int i, k, x, y, total;
   long lt;
   for (i = 0; i < 6; i++) ia[i] = 10 + i;
   for (i = 0; i < 4; i++) ca[i] = 'w' + i;
   sp = arr;
   sp++->a = 7;
   sp++->b = 8;
   sp->a = 5;
   x = sp--->a;
   y = sp++->b;
   printf("%d %d %d %d %d %d %d\n", arr[0].a, arr[1].b, x, y, (int)(sp - arr), arr[2].a, sp->a);
   ap = ia;
   x = ap++[0];
   y = ap++[1];
   i = ap--[2];
   printf("%d %d %d %d\n", x, y, i, *ap);
   ap = ia + 5;
   x = ap--[0];
   x = x + ap--[0];
   printf("%d %d\n", x, (int)(ap - ia));
   cp = ca;
   x = cp++[1];
   y = *cp++;
   printf("%c %c %c\n", x, y, *cp);

   p.a = 1; p.b = 2; q.a = 3; q.b = 4;
   gp.a = 50; gp.b = 60; gq.a = 70; gq.b = 80;
   pq = &gq;
   total = 0;
   for (i = 0; i < 200; i++) {
      k = i % 3;
      r = k ? p : q;
      total = total + r.a * 10 + r.b;
      r = k == 1 ? mkpt(i, 1) : *pq;
      total = total + r.a - r.b;
      total = total + (k ? p : q).b + pick(k, q, p).a + pickg(k).b;
   }
   printf("%d %d %d\n", total, r.a, r.b);
   r = pick(0, p, q);
   printf("%d %d ", r.a, r.b);
   r = pickg(2);
   printf("%d %d ", r.a, r.b);
   r = pickg(1);
   printf("%d %d\n", r.a, r.b);

   printf("%d %c %d %d\n", mk(7).s[3], mk(2).c[1], mk(3).p.b, mk(4).n);
   total = 0;
   lt = 0L;
   for (i = 0; i < 300; i++) {
      k = i % 5;
      total = total + mk(k).s[k] + mk(k + 1).s[4 - k] + mk(k).p.a - mk(1).c[k % 2];
      lt = lt + mk(k).l[k % 2];
   }
   printf("%d %ld %d\n", total, lt, mk(6).s[mk(1).n + 1] + mk(2).p.b);
}
