; The cold loader, one source for both processors (assembled after the
; preprocessor of the compiler, TARGETCPU naming the processor). The bootstrap
; triplets put it in RAM at 0000h and the end triplet starts it there. It takes
; the pilot BIOS (a 7-byte header [u32 address][u16 n][sum8], answered with the
; sum of its first six bytes; the n payload bytes, stored at the physical
; address and answered with their check word, low byte first) and then enters
; the pilot at the byte after its CCh. Until a header arrives it answers the
; loader commands A1-A4. The serial line is the UART of the board at internal
; I/O 70h (data) and 71h (status: bit 0 a byte waiting, bit 1 ready to send).
; The Quendle reaches internal I/O with ioi and its window through XPC; the
; Z180 with in0 and out0, its window through CBR (common area 1 from E000h).
#xcodorg xcode 0x10 0xE000 0x1000 apply
#wcodorg wcode 0x00 0x9000 0x100 apply
#rvarorg vars 0x00 0x3FFF 0x100 apply
#rcodorg loader 0x00 0x0000 0x400 apply
#if TARGETCPU == Z180
cbr:    equ 0x38                    ; the MMU: the page of common area 1
cbar:   equ 0x3A                    ; where the areas start
#endif
udata:  equ 0x70
ustat:  equ 0x71
rxbit:  equ 0x01
txbit:  equ 0x02
ack:    equ 0x06
nak:    equ 0x15
head:   equ 0x3E00                  ; the header or command being received
cmdat:  equ 0x3E08                  ; the address of the last loader command
wbuf:   equ 0x3D00                  ; the data of a write command
stack:  equ 0x3E00

cold::
#if TARGETCPU == Z180
        di
        ld a,0xE0                   ; common area 1 from E000h, through cbr
        out0 (cbar),a
#else
        ipset 3
#endif
        ld sp,stack
        ld hl,0
        ld (cmdat),hl
next:
        call getb                   ; the first byte of a header, or a command
        cp 0xA3
        jp z,rdbyte
        cp 0xA4
        jp z,rdword
        ld hl,head
        ld (hl),a
        inc hl
        cp 0xA1
        jp z,command
        cp 0xA2
        jp z,command
        ld b,6                      ; the rest of a pilot header
        call getn
        ld hl,head
        ld b,6
        call sum8
        call putb                   ; answered with the sum the loader saw
        ld hl,head+6
        cp (hl)
        jr nz,next
        ld a,(head+1)               ; HL: the address in the window at E000h
        and 0x0F
        or 0xE0
        ld h,a
        ld a,(head)
        ld l,a
        ld a,(head+1)               ; the page of the window: address >> 12, less 14
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        ld c,a
        ld a,(head+2)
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
        ld bc,(head+4)              ; the length of the payload
        ld de,0                     ; its check word
payload:
        ld a,b
        or c
        jr z,loaded
        call getb
        ld (hl),a
        call check
        inc hl
        ld a,h                      ; past the window: the next page
        cp 0xF0
        jr nz,samepg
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
samepg:
        dec bc
        jr payload
loaded:
        ld a,e
        call putb
        ld a,d
        call putb
        ld hl,(head)                ; the pilot runs where it lies in root memory
        inc hl
        jp (hl)

command:                            ; A1, A2: [count][u16 address][page][sum8]
        ld b,5
        call getn
        ld hl,head
        ld b,5
        call sum8
        ld hl,head+5
        cp (hl)
        jr z,cmdok
        ld a,nak
        call putb
        jp next
cmdok:
        ld hl,(head+2)
        ld (cmdat),hl
        ld a,(head+4)
#if TARGETCPU == Z180
        out0 (cbr),a
#else
        ld xpc,a
#endif
        ld a,ack
        call putb
        ld a,(head+1)
        ld b,a
        ld c,0
        ld a,(head)
        cp 0xA2
        jr z,rdmem
        ld hl,wbuf                  ; write: the data, then their sum
        ld a,b
        or a
        jr z,wsum
wdata:
        call getb
        ld (hl),a
        inc hl
        add a,c
        ld c,a
        djnz wdata
wsum:
        call getb
        cp c
        ld a,nak
        jr nz,wdone
        ld a,(head+1)
        or a
        jr z,wack
        ld c,a
        ld b,0
        ld de,(cmdat)
        ld hl,wbuf
        ldir
wack:
        ld a,ack
wdone:
        call putb
        jp next
rdmem:                              ; read: the bytes, then their sum
        ld hl,(cmdat)
        ld a,b
        or a
        jr z,rsum
rloop:
        ld a,(hl)
        call putb
        add a,c
        ld c,a
        inc hl
        djnz rloop
rsum:
        ld a,c
        call putb
        jp next
rdbyte:                             ; A3: the byte and its complement
        ld hl,(cmdat)
        ld a,(hl)
        call putb
        cpl
        call putb
        jp next
rdword:                             ; A4: the word and the complement of the sum of its bytes
        ld hl,(cmdat)
        ld a,(hl)
        call putb
        ld c,a
        inc hl
        ld a,(hl)
        call putb
        add a,c
        cpl
        call putb
        jp next

getn:                               ; B bytes from the line to (HL)
        call getb
        ld (hl),a
        inc hl
        djnz getn
        ret
sum8:                               ; A = the 8-bit sum of the B bytes at HL
        xor a
sumb:
        add a,(hl)
        inc hl
        djnz sumb
        ret
check:                              ; the byte in A joins the check word D:E
        add a,d
        adc a,0
        ld d,a
        add a,e
        adc a,0
        ld e,a
        ret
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
