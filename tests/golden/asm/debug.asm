#rcodorg rootcode 0x00 0x3000 0x1000 apply
; a comment line gets no debug point
    ioi ld a,(hl)
    nop $ nop
    db 1,2
k:  equ 3
    ld a,k
