# Sums a table of five bytes into HL, then stops at the debugger's breakpoint.
# Every segment of the image has an origin; code goes into the root code.
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0xDFFF 0x100 apply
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
