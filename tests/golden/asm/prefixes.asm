#rcodorg rootcode 0x00 0x2000 0x1000 apply
    ioi ld a,(hl)
    ld (hl),b
    ioi ld a,(ix+2)
    nop
    ld (hl),b
    altd ld a,b
    ld a',b
    ld` a,b
    ld` a',b
    altd altd ld a,b
    ioi nop
