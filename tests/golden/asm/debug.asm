#rcodorg rootcode 0x00 0x3000 0x1000 apply
; a comment line gets no debug point
    ioi ld a,(hl)
    nop $ nop
    db 1,2
k:  equ 3
    ld a,k
# Every segment has an origin, as a build needs.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
#rcodorg rootcode resume
