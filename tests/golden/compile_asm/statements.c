/* Statements that need no expression: labels, goto, endless loops with
   break and continue, empty statements and blocks, inline assembly. */
nodebug void jumps() {
top:
  ;
  {
    ;
  }
  goto top;
}
nodebug void loops() {
  for (;;) {
    break;
  }
  for (;;) {
    for (;;)
      continue;
  }
}
nodebug void inline_asm() {
#asm
  ld hl, 1
  nop
#endasm
  asm ld a, 2
}
