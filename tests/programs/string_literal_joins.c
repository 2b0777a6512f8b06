/* Adjacent string literals are joined after each has read its own escapes:
   an escape at the end of one piece takes no character of the next, also
   through macros, in array initialisers, in printf's format and across
   lines. */
#define ESC "\x1b"
#define ONE "\1"
#define HEX(t) "\x4" t
#define JOIN(a, b) a b

void show(char *name, char *s, int n)
{
   int i;
   printf("%s %d:", name, n);
   for (i = 0; i < n; i++) printf(" %d", s[i]);
   printf("\n");
}

#define SHOW(name, lit) show(name, lit, sizeof(lit))

const char g1[] = "\x1b" "A";
const char g2[] = "\0" "1" "\12" "3";
const char g4[] = "\x4"
                  "f"
                  "\101"
                  "1";

main()
{
   char *p;
   SHOW("hex", "\x1b" "A");
   SHOW("hex2", "\x41" "BC");
   SHOW("oct", "\1" "23");
   SHOW("zero", "\0" "1");
   SHOW("mid", "ab" "\x43" "d");
   SHOW("oct3", "\123" "4");
   SHOW("oct2", "\12" "3");
   SHOW("esc", ESC "A");
   SHOW("one", ONE "23" ONE);
   SHOW("macro", HEX("1"));
   SHOW("join", JOIN("\x4", "2"));
   SHOW("lines", "\x1b"
                 "B"
                 "\7"
                 "7");
   SHOW("quote", "\"" "\\" "x41");
   SHOW("inner", "\x4g" "1");
   show("g1", g1, sizeof(g1));
   show("g2", g2, sizeof(g2));
   show("g4", g4, sizeof(g4));
   p = ESC "[2J";
   show("p", p, 5);
   p = "\3"
       "7";
   show("p2", p, 3);
   printf("%d %d %d\n", sizeof("\x1b" "A"), sizeof(ESC ESC), sizeof("" "\0" ""));
   printf("ab" "\x43"
          "d%d\n", 7);
}
