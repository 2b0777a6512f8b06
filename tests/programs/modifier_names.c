/* Functions named like the modifier words of a declaration, called as the
   first statement of a body (after its declarations or without any). */
int dkPutc();
int total;
void step(int n) { total = total * 10 + n; }
void rst(int n) { total = total * 10 + n; }
void nostep(int n) { total = total * 10 + n; }
int next(int n) { return n + 1; }
void first() {
   step(1);
   rst(2);
}
void afterLocals() {
   int a;
   nostep(3);
   a = next(3);
   step(a);
}
void put(int v) {
   if (v >= 10) put(v / 10);
   dkPutc('0' + v % 10);
}
main() {
   first();
   afterLocals();
   put(total);
   dkPutc('\n');
}
