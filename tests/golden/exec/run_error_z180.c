/* main in assembly that stops at the run-time error exit with code 228. */
#asm
main::
      exx
      ld hl,main
      exx
      ld hl,228
      jp __xexit__
#endasm
