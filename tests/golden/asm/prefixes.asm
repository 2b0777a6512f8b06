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
# Every segment has an origin, as a build needs.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
