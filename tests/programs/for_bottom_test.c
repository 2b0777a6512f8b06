/* for loops in functions without debug code, which test the condition at the
   bottom of each pass: continue and break, empty parts, comma expressions,
   conditions with side effects, nested loops, a condition and an increment
   spanning lines, macros, strings, casts and calls in the head, a body on
   the loop's own line, char and long loop variables. */
int dkPutc();

#define LIMIT(v, n) ((v) < (n))
#define STEP 3

int calls;
int seen[8];

void putn(long n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + (int)(n % 10));
}
void sp() { dkPutc(' '); }

int later(int v);

nodebug int next(int v) { calls++; return v + 2; }
nodebug int below(int v, int n) { calls++; return v < n; }

/* continue and break: odd numbers below 20, stop past 15 */
nodebug int oddSum() {
   int i, s;
   s = 0;
   for (i = 0; i < 20; i++) {
      if (i % 2 == 0) continue;
      if (i > 15) break;
      s = s + i;
   }
   return s * 100 + i;
}

/* an empty condition: only break leaves */
nodebug int noCondition() {
   int i, s;
   s = 0;
   for (i = 1; ; i = i * 2) {
      s = s + i;
      if (s > 500) break;
   }
   return s;
}

/* an empty increment: continue goes to the bottom test */
nodebug int noIncrement() {
   int i, s;
   s = 0;
   i = 0;
   for (; i < 12; ) {
      i++;
      if (i % 3 == 0) continue;
      s = s + i;
   }
   return s;
}

/* nothing in the head at all */
nodebug int nothing() {
   int n;
   n = 0;
   for (;;) {
      n++;
      if (n == 7) break;
   }
   return n;
}

/* comma expressions in every part */
nodebug int commas() {
   int i, j, s;
   s = 0;
   for (i = 0, j = 10; s += i, i < j; i++, j--)
      s = s + j * 2;
   return s * 10 + i;
}

/* the condition calls and changes state: it runs once more than the body */
nodebug int sideEffects() {
   int i, n, s;
   calls = 0;
   s = 0;
   for (i = 0; below(i, 9); i = next(i)) s = s + i;
   n = 5;
   for (i = 0; n-- > 0; i++) s = s + n;
   return s * 100 + calls * 10 + n + 1;
}

/* nested loops with break and continue at both levels */
nodebug int nested() {
   int i, j, s;
   s = 0;
   for (i = 0; i < 6; i++) {
      if (i == 4) continue;
      for (j = 0; j < i; j++) {
         if (j == 3) break;
         if (j == 1) continue;
         s = s + i * 10 + j;
      }
   }
   return s;
}

/* a condition and an increment over two lines, a macro, a body on the
   loop's own line and a statement after it */
nodebug int spanning() {
   int i, s, t;
   s = 0;
   t = 0;
   for (i = 0; i < 30 &&
               s < 200;
        i = i +
            STEP)
      s = s + i;
   for (i = 2; LIMIT(i, 40); i += STEP) t = t + i; t = t * 2;
   return s + t;
}

/* strings and a cast in the head, calls in the increment, one of them to a
   function defined further down */
nodebug int strings() {
   char *p;
   int i, n;
   n = 0;
   for (p = "vek loops"; *p; p++) if (*p == 'o' || *p == 'e') n++;
   for (i = 0; "abcdef"[i] != 'e'; i = next(i)) n = n + 10;
   for (i = (int)(char)300; i < (int)sizeof("four"); i++) n = n + 100;
   for (i = 0; i < 3; n = n + "0123"[i++] - '0') n = n + 1000;
   for (i = 1; i < 200; i = later(i)) n = n + 2000;
   return n;
}

/* char and long loop variables: a char wraps, a long passes 65535 */
nodebug long widths() {
   unsigned char c;
   long l, s;
   int k;
   k = 0;
   for (c = 250; c != 4; c++) k++;
   s = 0;
   for (l = 65530L; l < 65540L; l += 2) s = s + l;
   return s + k;
}

/* a loop whose body is empty, and one whose condition is false at once */
nodebug int empties() {
   int i, j;
   for (i = 0; i < 9; i++);
   j = 5;
   for (; j < 3; j++) j = 100;
   return i * 10 + j;
}

/* goto out of and into the bottom's neighbourhood, a switch inside */
nodebug int jumps() {
   int i, s;
   s = 0;
   for (i = 0; i < 10; i++) {
      switch (i % 4) {
      case 0: s = s + 1; break;
      case 1: continue;
      case 2: s = s + 10;
      default: s = s + 100;
      }
      if (i == 8) goto out;
   }
   s = s + 5000;
out:
   for (i = 0; i < 8; i++) seen[i] = i * i;
   for (i = 7; i >= 0; i--) s = s + seen[i];
   return s;
}

nodebug int later(int v) { return v * 3; }

main()
{
   putn(oddSum()); sp();
   putn(noCondition()); sp();
   putn(noIncrement()); sp();
   putn(nothing()); sp();
   putn(commas()); sp();
   putn(sideEffects()); dkPutc('\n');
   putn(nested()); sp();
   putn(spanning()); sp();
   putn(strings()); sp();
   putn(widths()); sp();
   putn(empties()); sp();
   putn(jumps()); dkPutc('\n');
}
