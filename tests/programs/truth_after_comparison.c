/* A value tested for truth right after a comparison or '!' of the same
   expression: among a call's arguments (compiled right to left) and in the
   second branch of a conditional, the flags that the comparison left are not
   the value's. Operands of every kind: locals, globals, *p, members; char,
   int, unsigned, long and float. */
struct S { char c; int i; long l; };
struct S gs, *sp;
int gi, gj;
long gl;
char gc;
unsigned gu;
float gf;
int *pi;
void show2(int a, int b) { printf("%d %d|", a, b); }
void show3(int a, int b, int c) { printf("%d %d %d|", a, b, c); }
int pick(int a, int b) { return a * 2 + b; }
int (*fp)(int, int);
main()
{
   int s, x, y, r;
   long vl;
   char vc;
   fp = pick; pi = &gj; sp = &gs;
   for (s = 0; s < 4; s++) {
      x = s & 1 ? 5 : 0; y = s & 2 ? 0 : 3;
      gi = x; gj = y; gl = s & 1 ? 65536L : 0L; vl = s & 2 ? 0L : 0x10000L;
      gc = s & 1 ? 200 : 0; vc = s & 2 ? 1 : 0;
      gs.c = vc; gs.i = y; gs.l = gl; gu = s & 2 ? 40000u : 0u; gf = s & 1 ? 0.5 : 0.0;
      printf("%d: ", s);
      show2(x && 1, !x);
      show2(y || y, !y);
      show2(gi && 1, gj == 0);
      show2(*pi || 0, x < y);
      show2(gs.i && 1, gs.c != 0);
      show2(sp->l && 1, sp->i > 1);
      show2(gl && 1, vl > 5L);
      show2(gc || 0, vc >= 1);
      show2(vc && 1, gc < 100);
      show2(gu && 1, gf == 0.5);
      show2(gf && 1, !gu);
      show2(vl ? 7 : 8, x > 2);
      show2(!gl, gu <= 1u);
      printf("%d %d|", x && 1, x == 0);
      printf("%d %d|", gs.l || 0, !gs.l);
      r = fp(vc && 1, gi <= 0); printf("%d|", r);
      r = (*fp)(gs.c || 0, !vc); printf("%d|", r);
      show3(x && 1, pick(y && 1, !y), x != 0);
      printf("\n   ");
      r = gi ? gj != x : y ? 500 : 600; printf("%d ", r);
      r = x ? y < gi : gj && y; printf("%d ", r);
      r = vc ? gl == 0L : gl && 1; printf("%d ", r);
      r = gc ? x >= 1 : *pi ? 9 : 10; printf("%d ", r);
      r = gs.i ? !x : gs.l || 0; printf("%d ", r);
      r = x ? gu > 3u : gf ? 4 : 5; printf("%d ", r);
      r = vc ? !vl : vl ? 11 : 12; printf("%d ", r);
      r = y ? gf < 1.0 : sp->c && 1; printf("%d ", r);
      r = x ? !gc : vc || 0; printf("%d ", r);
      r = y ? x == 5 : !gu ? 13 : 14; printf("%d\n", r);
   }
}
