/* main in assembly: prints through the BIOS's stdio output entry. */
#asm
main::
      ld hl,hello_text
hello_next:
      ld a,(hl)
      or a
      ret z
      push hl
      ld l,a
      call dkPutc
      pop hl
      inc hl
      jr hello_next
hello_text:
      db "hello", 0Ah, 0
#endasm
