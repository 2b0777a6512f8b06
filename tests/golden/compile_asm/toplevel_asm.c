/* Assembly blocks at the top level. */
#asm
label1::
        ld hl, 1234h
        nop
#endasm
#asm xmem
        ld a, 5
#endasm
#asm nodebug root
        ret
#endasm
