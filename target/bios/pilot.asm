; The pilot BIOS, one source for both processors (assembled after the
; preprocessor of the compiler, TARGETCPU naming the processor). The cold
; loader stores it at the address of its header (4000h) and enters it at the
; byte after its first byte CCh. It speaks the framed protocol on the UART
; (internal I/O 70h data, 71h status) and answers the system packets: poll
; (0,1), memory reads (0,2) and writes (0,3), board information (0,4) with the
; ID block from the top of flash, the baud rate (0,6), and start (0,5), which
; selects the run mapping (memory control port 74h, bit 0) and jumps to the
; BIOS at 0000h. Any other packet gets (0,0) [01][type][subtype]. A frame with
; a bad check, or longer than 512 data bytes, is dropped. The Quendle reaches
; internal I/O with ioi and its window through XPC; the Z180 with in0 and
; out0, its window through CBR (common area 1 from E000h).
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0x7FFF 0x100 apply
#rcodorg pilot 0x00 0x4000 0x1000 apply
#if TARGETCPU == Z180
cbr:    equ 0x38                    ; the MMU: the page of common area 1
cbar:   equ 0x3A                    ; where the areas start
#endif
udata:  equ 0x70
ustat:  equ 0x71
memctl: equ 0x74
rxbit:  equ 0x01
txbit:  equ 0x02
maxdat: equ 0x0200
rxbuf:  equ 0x6000                  ; the frame received: header, data, check
txbuf:  equ 0x6400                  ; the answer being sent
alen:   equ 0x6800                  ; the data length of the answer
stack:  equ 0x6000
idpage: equ 0xF1                    ; the ID block: physical FFF7Ch, 132 bytes
idat:   equ 0xEF7C

pilot::
        db 0xCC                     ; the first byte of the payload; the entry follows
#if TARGETCPU == Z180
        di
        ld a,0xE0                   ; common area 1 from E000h, through cbr
        out0 (cbar),a
#else
        ipset 3
#endif
        ld sp,stack
hunt:
        call getb
        cp 0x7E
        jr nz,hunt
frame:
        ld hl,rxbuf                 ; the header, unstuffed
        ld b,8
fhead:
        call getu
        jr c,frame
        ld (hl),a
        inc hl
        djnz fhead
        ld hl,rxbuf
        ld bc,6
        ld de,0
        call cksum
        ld hl,(rxbuf+6)
        or a
        sbc hl,de
        jr nz,hunt
        ld bc,(rxbuf+4)
        ld hl,maxdat
        or a
        sbc hl,bc
        jr c,hunt
        inc bc                      ; the data and the check word
        inc bc
        ld hl,rxbuf+8
fdata:
        ld a,b
        or c
        jr z,fend
        call getu
        jr c,frame
        ld (hl),a
        inc hl
        dec bc
        jr fdata
fend:
        ld hl,(rxbuf+4)             ; the check of header and data
        ld bc,8
        add hl,bc
        ld b,h
        ld c,l
        ld hl,rxbuf
        ld de,0
        call cksum
        ld a,(hl)
        cp e
        jr nz,hunt
        inc hl
        ld a,(hl)
        cp d
        jr nz,hunt
        ld bc,(rxbuf+4)
        call dispatch
        jr hunt

dispatch:                           ; BC = the data length
        ld a,(rxbuf+2)
        or a
        jp nz,unknown
        ld a,(rxbuf+3)
        and 0x3F
        cp 1
        jp z,empty
        cp 2
        jp z,rdmem
        cp 3
        jp z,wrmem
        cp 4
        jp z,info
        cp 5
        jp z,start
        cp 6
        jp z,baud
unknown:                            ; (0,0) [01][type][subtype]
        ld hl,txbuf+8
        ld (hl),1
        inc hl
        ld a,(rxbuf+2)
        ld (hl),a
        inc hl
        ld a,(rxbuf+3)
        ld (hl),a
        xor a
        ld (rxbuf+2),a
        ld (rxbuf+3),a
        ld bc,3
        jp answer
empty:
        ld bc,0
        jp answer
refuse0:
        ld bc,0
refuse:                             ; the answer with bit 6: refused
        ld a,(rxbuf+3)
        or 0x40
        ld (rxbuf+3),a
        jp answer

baud:                               ; [u32 rate]: 1 to 115200 (1C200h)
        ld hl,rxbuf+8
        ld de,txbuf+8
        ld bc,4
        ldir
        ld bc,4
        ld a,(rxbuf+4)
        cp 4
        jr nz,refuse
        ld a,(rxbuf+5)
        or a
        jr nz,refuse
        ld hl,(rxbuf+10)            ; the high word: 0 or 1
        ld a,h
        or a
        jr nz,refuse
        ld a,l
        cp 2
        jr nc,refuse
        ld de,(rxbuf+8)
        or a
        jr z,blow
        ld hl,0xC200                ; 1xxxxh: at most 1C200h
        or a
        sbc hl,de
        jr c,refuse
        jp answer
blow:
        ld a,d
        or e
        jr z,refuse
        jp answer

rdmem:                              ; [kind][u16 count][address 4]: at most 128
        ld hl,6
        or a
        sbc hl,bc
        jp nc,refuse0
        ld bc,(rxbuf+9)
        ld hl,128
        or a
        sbc hl,bc
        jp c,refuse0
        ld (alen),bc
        ld hl,rxbuf+9               ; bytes 1-6 of the request come first
        ld de,txbuf+8
        ld bc,6
        ldir
        call point
        ld bc,(alen)
rdm:
        ld a,b
        or c
        jr z,rdmend
        ld a,(hl)
        ld (de),a
        inc de
        call advance
        dec bc
        jr rdm
rdmend:
        ld hl,(alen)
        ld bc,6
        add hl,bc
        ld b,h
        ld c,l
        jp answer

wrmem:                              ; [kind][u16 count][address 4][count bytes]
        ld hl,(rxbuf+9)
        ld de,7
        add hl,de
        or a
        sbc hl,bc
        jp nz,refuse0
        call point
        ld bc,(rxbuf+9)
        ld de,rxbuf+15
wrm:
        ld a,b
        or c
        jp z,empty
        ld a,(de)
        ld (hl),a
        inc de
        call advance
        dec bc
        jr wrm

info:                               ; the values of the board, then the ID block
        ld hl,infohd
        ld de,txbuf+8
        ld bc,8
        ldir
        ld a,idpage
#if TARGETCPU == Z180
        out0 (cbr),a
#else
        ld xpc,a
#endif
        ld hl,idat
        ld bc,132
        ldir
        ld bc,140
        jp answer
infohd:
        db 0xA4,0x1F,16,30,0,0,0,0  ; flash id (512 KB), RAM in 32 KB, crystal, CPU id

start:                              ; the run mapping, then the BIOS at 0000h
        ld a,1
#if TARGETCPU == Z180
        out0 (memctl),a
#else
        ioi ld (memctl),a
#endif
        jp 0

point:                              ; HL = the address of the request, the window set
        ld a,(rxbuf+8)
        or a
        jr z,pphys
        ld hl,(rxbuf+11)
        ld a,h
        cp 0xE0
        ret c
        ld a,(rxbuf+8)
        cp 3
        ld a,0
        jr z,ppage
        ld a,(rxbuf+13)
ppage:
#if TARGETCPU == Z180
        out0 (cbr),a
#else
        ld xpc,a
#endif
        ret
pphys:                              ; physical: E000h | low 12 bits, page - 14
        ld a,(rxbuf+12)
        and 0x0F
        or 0xE0
        ld h,a
        ld a,(rxbuf+11)
        ld l,a
        push bc
        ld a,(rxbuf+12)
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        ld c,a
        ld a,(rxbuf+13)
        rlca
        rlca
        rlca
        rlca
        and 0xF0
        or c
        sub 0x0E
#if TARGETCPU == Z180
        out0 (cbr),a
#else
        ld xpc,a
#endif
        pop bc
        ret
advance:                            ; the next byte; past the window the next page
        inc hl
        ld a,h
        cp 0xF0
        ret nz
        ld h,0xE0
#if TARGETCPU == Z180
        in0 a,(cbr)
#else
        ld a,xpc
#endif
        inc a
#if TARGETCPU == Z180
        out0 (cbr),a
#else
        ld xpc,a
#endif
        ret

answer:                             ; BC data bytes at txbuf+8, type and subtype of rxbuf
        ld (alen),bc
        ld hl,txbuf
        ld (hl),2
        inc hl
        ld (hl),0
        inc hl
        ld a,(rxbuf+2)
        ld (hl),a
        inc hl
        ld a,(rxbuf+3)
        ld (hl),a
        inc hl
        ld (hl),c
        inc hl
        ld (hl),b
        ld hl,txbuf
        ld bc,6
        ld de,0
        call cksum
        ld (hl),e
        inc hl
        ld (hl),d
        ld hl,(alen)
        ld bc,8
        add hl,bc
        ld b,h
        ld c,l
        ld hl,txbuf
        ld de,0
        call cksum
        ld (hl),e
        inc hl
        ld (hl),d
        ld hl,(alen)
        ld bc,10
        add hl,bc
        ld b,h
        ld c,l
        ld a,0x7E
        call putb
        ld hl,txbuf
send:
        ld a,b
        or c
        ret z
        ld a,(hl)
        call putu
        inc hl
        dec bc
        jr send

cksum:                              ; D:E = the check word of BC bytes at HL, from D:E
        ld a,b
        or c
        ret z
        ld a,(hl)
        call check
        inc hl
        dec bc
        jr cksum
check:                              ; the byte in A joins the check word D:E
        add a,d
        adc a,0
        ld d,a
        add a,e
        adc a,0
        ld e,a
        ret
getu:                               ; A = the next unstuffed byte; carry: a flag came
        call getb
        cp 0x7E
        scf
        ret z
        cp 0x7D
        jr nz,plain
        call getb
        cp 0x7E
        scf
        ret z
        xor 0x20
plain:
        or a
        ret
putu:                               ; sends A, stuffed
        cp 0x7E
        jr z,escape
        cp 0x7D
        jp nz,putb
escape:
        push af
        ld a,0x7D
        call putb
        pop af
        xor 0x20
        jp putb
getb:                               ; A = the next byte from the line
#if TARGETCPU == Z180
        in0 a,(ustat)
#else
        ioi ld a,(ustat)
#endif
        and rxbit
        jr z,getb
#if TARGETCPU == Z180
        in0 a,(udata)
#else
        ioi ld a,(udata)
#endif
        ret
putb:                               ; sends A; keeps every register
        push af
putw:
#if TARGETCPU == Z180
        in0 a,(ustat)
#else
        ioi ld a,(ustat)
#endif
        and txbit
        jr z,putw
        pop af
#if TARGETCPU == Z180
        out0 (udata),a
#else
        ioi ld (udata),a
#endif
        ret
