/* Faulty assembly lines are reported at their lines and the compile goes
   on with the next line. */
nodebug void f() {
#asm
        xyzzy
        ld a, b extra
        ld a, (
        nop
#endasm
}
