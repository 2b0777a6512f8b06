#rcodorg rootcode 0x00 0x0100 0x1000 apply
    ld i,a
    ld iir,a
    ld a,eir
    rst 0
    rst 28h
    in0 a,(-128)
    tst -1
    call nz,target
    mlt de
    otimr
    jp v
target:
v:  equ 4567h
    mul
# Every segment has an origin, as a build needs.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
