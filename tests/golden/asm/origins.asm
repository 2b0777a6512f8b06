# Origins that follow one another, resume and the overlap check.
#rcodorg a 0 0x0000 0x100 apply
    db 1,2,3
#rcodorg b 0 0x0080 0x100
#rcodorg c 0 0x0400 0x100
#rcodorg c apply
    db 4
#rcodorg a resume
    db 5
#xcodorg x1 0x10 0xE000 0x100 apply
    nop
#xcodorg x2 0x20 0xE000 0x1000 follows x1
#xcodorg x3 0x30 0xE000 0x1000 follows x1
#rcodorg zz resume
#rcodorg d 0 0x0800 0 junk
#rcodorg a
#xcodorg x1 resume
    nop
#rcodorg c resume
    db 6
# Origin operands are macro-expanded; names keep their first 32 bytes.
#define SEG 0x00
#define BASE(n) (0x0C00 + (n))
#rcodorg viamacro SEG BASE(0x10) 0x10 apply
    db 7
#rcodorg a_long_origin_name_of_forty_bytes_cut_1 0 0x0D00 0x10
#rcodorg a_long_origin_name_of_forty_bytes_cut_2 resume
    db 8
