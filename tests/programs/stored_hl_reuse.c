/* Functions without debug code, where an expression statement may take the
   value the one before stored from HL: straight on it does, and where code
   arrives another way (a label, a case, a loop's head, the join of an if, a
   call) the value is read again. Globals and locals, two processors. */
int x, y, z, k, n;

void bump() { x = x + 100; }

nodebug int straight(int a) {
   int b, c;
   b = a;
   c = b;
   x = c + 1;
   z = x;
   return z + c;
}

nodebug int afterLabel() {
   n = 0;
   x = 1;
again:
   z = x;
   x = z + 10;
   n++;
   if (n < 3) goto again;
   return z;
}

nodebug int afterCase(int sel) {
   z = 0;
   x = 5;
   switch (sel) {
   case 1:
      x = 7;
   case 2:
      z = x;
   }
   return z;
}

nodebug int afterLoopHead() {
   int i;
   i = 0;
   x = 2;
   do {
      z = x;
      x = 40;
      i++;
   } while (i < 2);
   y = 0;
   x = 3;
   while (1) {
      z = x;
      x = z + 1;
      if (x > 6) break;
   }
   return z;
}

nodebug int afterJoin(int c) {
   x = 9;
   if (c) x = 4;
   z = x;
   return z;
}

nodebug int afterCall() {
   x = 1;
   bump();
   z = x;
   return z;
}

main() {
   printf("%d\n", straight(20));
   printf("%d\n", afterLabel());
   printf("%d %d %d\n", afterCase(1), afterCase(2), afterCase(3));
   printf("%d\n", afterLoopHead());
   printf("%d %d\n", afterJoin(0), afterJoin(1));
   printf("%d\n", afterCall());
}
