#rcodorg rootcode 0x00 0x1000 0x1000 apply
    ld (hl),256
    cp 300
    cp -128
    add ix,hl
    ex af,af
    ld a,(ix+128)
    ld a,(ix+fwd)
    jr 1200h
    ld a,b extra
    ret Nz
    db 1/0
    k2: equ undefinedname+1
fwd: nop
    jp nowhere
# Every segment has an origin, as a build needs.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
