/* Statements: if and else chains, while, do and for loops with break and
   continue, switches with fall-through, default and negative, char and long
   values, a switch inside a loop, goto forwards and backwards. */
int dkPutc();

void putn(int n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
void sp() { dkPutc(' '); }

int classify(int v) {
   if (v < 0) return -1;
   else if (v == 0) return 0;
   else if (v < 10) { return 1; }
   return 2;
}

int kind(int k) {
   int r;
   r = 0;
   switch (k) {
   case -3: r = 100;
   case 1: r = r + 10; break;
   case 300: r = 30;
   default: r = r + 1;
   case 7: r = r + 7;
   }
   return r;
}

int letters(char c) {
   switch (c) {
   case 'a': return 1;
   case 'z': return 26;
   }
   return 0;
}

int longs(long v) {
   switch (v) {
   case 5: return 50;
   default: return -5;
   }
}

main()
{
   int i, n, s;
   putn(classify(-4)); putn(classify(0)); putn(classify(3)); putn(classify(12)); sp();
   putn(kind(-3)); sp(); putn(kind(1)); sp(); putn(kind(300)); sp(); putn(kind(2)); sp(); putn(kind(7)); sp();
   putn(letters('a')); sp(); putn(letters('z')); sp(); putn(letters('q')); sp();
   putn(longs(5L)); sp(); putn(longs(70000L)); dkPutc('\n');

   /* while with break and continue: sum of odd numbers below 10, stop at 7 */
   i = 0; s = 0;
   while (i < 10) {
      i++;
      if (i % 2 == 0) continue;
      if (i == 7) break;
      s += i;
   }
   putn(s); sp(); putn(i); sp();
   /* do: runs once although the condition is false at once */
   n = 0;
   do n++; while (n > 5);
   putn(n); sp();
   /* do with continue goes to the test */
   n = 0; s = 0;
   do {
      n++;
      if (n == 2) continue;
      s += n;
   } while (n < 4);
   putn(s); sp();
   /* for with both parts, continue and break */
   s = 0;
   for (i = 0; i < 100; i++) {
      if (i == 3) continue;
      if (i == 6) break;
      s += i;
   }
   putn(s); sp(); putn(i); sp();
   /* for without a condition ends by break; without an increment */
   for (i = 1; ; i = i * 2) if (i > 40) break;
   putn(i); sp();
   for (i = 5; i; ) i--;
   putn(i); dkPutc('\n');

   /* a switch in a loop: break leaves the switch, continue the loop turn */
   s = 0;
   for (i = 0; i < 6; i++) {
      switch (i) {
      case 1: continue;
      case 2: s += 100; break;
      default: s += i;
      }
      s += 1000;
   }
   putn(s); sp();
   /* goto backwards as a loop, forwards out of nested loops */
   n = 0;
again:
   n++;
   if (n < 4) goto again;
   putn(n); sp();
   for (i = 0; i < 5; i++) {
      for (s = 0; s < 5; s++) {
         if (i * s == 6) goto found;
      }
   }
found:
   putn(i); putn(s);
   dkPutc('\n');
}
