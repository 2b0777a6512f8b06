#rcodorg rootcode 0x00 0x1000 0x1000 apply
    db 1234L
    ld a,'x
