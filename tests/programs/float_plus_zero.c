/* A float plus or minus a constant zero is computed: -0.0 + 0.0 is +0.0 and
   -0.0 - -0.0 is +0.0, while x + -0.0 and x - 0.0 are x itself. The sign of
   a zero shows as the sign of 1 / x. */
float big;

int sign(float x)
{
   if (x != 0) return x > 0 ? 1 : -1;
   return 1 / x > 0 ? 2 : -2;
}

void show(char *name, float x) { printf("%s %d\n", name, sign(x)); }

int main()
{
   float f, m, r, one;
   long zl;
   m = -0.0;
   f = m;
   one = 1;
   zl = 0;
   big = 1e30;
   show("lit", -0.0);
   show("f+0.0", f + 0.0);
   show("f+0", f + 0);
   show("0+f", 0 + f);
   show("f+0L", f + 0L);
   show("0L+f", 0L + f);
   show("0.0+f", 0.0 + f);
   show("f+-0.0", f + -0.0);
   show("f-0.0", f - 0.0);
   show("f-0", f - 0);
   show("f--0.0", f - -0.0);
   show("0-f", 0 - f);
   show("0.0-f", 0.0 - f);
   show("f*1", f * 1);
   show("1*f", 1 * f);
   show("f/1", f / 1);
   show("f*-1", f * -1);
   show("f+zl", f + zl);
   show("-f", -f);
   show("+f", +f);
   show("m*0", one * 0.0 * -1);
   r = m; r += 0.0; show("r+=0.0", r);
   r = m; r += 0; show("r+=0", r);
   r = m; r -= 0.0; show("r-=0.0", r);
   r = m; r -= -0.0; show("r-=-0.0", r);
   r = m; r *= 1; show("r*=1", r);
   r = m; r = r + 0.0 + 0.0; show("r+0+0", r);
   printf("%d %d %d %d\n", m == 0, !m, m ? 1 : 2, m < 0);
   printf("%d %d %d\n", (int)(big * 0.0 == 0), (int)(big + 0 == big), (int)(m + 0.0 == 0));
   return 0;
}
