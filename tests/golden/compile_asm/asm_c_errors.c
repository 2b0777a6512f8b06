/* Faults in C statements on assembly lines, reported where they stand;
   each statement ends with its line. */
int x;
nodebug void f() {
#asm
        c y = 1;
        c x = ;
        c x = 1
        c if (x) { x = 2;
        c x = 3; } x = 4;
label:  c x = 5;
        nop
#endasm
}
#asm
        c return;
        c x = 6;
#endasm
