# Sums a table of five bytes into HL, then stops at the debugger's breakpoint.
#rcodorg rootcode 0x00 0x2000 0x1000 apply
count:  equ 5
start::
        ld hl,0
        ld de,table
        ld b,count
next:   ld a,(de)
        add a,l
        ld l,a
        jr nc,skip
        inc h
skip:   inc de
        djnz next
        rst 28h
table:  db 10,20,30,40,250
