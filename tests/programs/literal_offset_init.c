/* A string literal with an offset as the initialiser of a static pointer. */
char * const p0 = "lit";
char * const p1 = "lit" + 1;
char * const p2 = 2 + "abcd";
char * const p3 = &"xyz"[2];
char * const p4 = "hello" + 5;
char * const p5 = "nine" - 1 + 2;
char * const table[] = { "one" + 1, &"two"[0], "three" + 3 };
struct named { int n; char *text; };
const struct named item = { 4, &"words"[1] };

main()
{
   static char * const s1 = "static" + 3;
   static char * const s2 = &"local"[4];
   printf("%s %s %s %s [%s] %s\n", p0, p1, p2, p3, p4, p5);
   printf("%s %s %s\n", table[0], table[1], table[2]);
   printf("%d %s\n", item.n, item.text);
   printf("%s %s\n", s1, s2);
}
