# Forward references patched in the image: each patch is a record of its own.
#rcodorg rootcode 0x00 0x1000 0x6000 apply
    ld (ix+3),k
k:  equ 5
start::
    ld a,b
    jr start
    jp later
    call later
    db "hello",1,2,0FFh
    dw 2+3*4,(2+3)*4,1<<4|1,6&3*2,-1,2*-3,-8/2,'AB'
later:
    ret
# Every segment has an origin, as a build needs.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
