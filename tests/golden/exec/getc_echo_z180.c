/* main in assembly: copies standard input to standard output until the end
   of the input (the BIOS's input entry gives FFFFh there). */
#asm
main::
echo_next:
      call dkGetc
      ld a,h
      or a
      ret nz
      call dkPutc
      jr echo_next
#endasm
