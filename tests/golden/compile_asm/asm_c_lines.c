/* C statements on assembly lines ("c ..."): compiled in the function's
   frame around the instructions, with no bytes of their own; after a '$'
   (a ';' there is C, not a comment); behind a label and a '$'; in the
   one-line asm form; before assembly that the function's end follows; in
   a step function; and in a top-level block. */
int x;
int g(int v);
nodebug int f(int a) {
  int t;
#asm
        ld a, 1
        c t = a + x;
        c x = g(t); t = 0;
        nop $ c x = 2; t = 3;
here:   $ c if (x) goto here;
        ld a, b ; a comment, c x = 9;
#endasm
  asm c t = t + 1;
  return t;
}
nodebug int early() {
#asm
        c return x;
        nop
#endasm
}
debug void stepped() {
#asm
        c x = 4;
#endasm
}
#asm
top::   $ c x = 5;
        ret
#endasm
