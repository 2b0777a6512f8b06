/* Assembly inside functions: blocks with their options, one-line asm, C
   names and the frame base @sp as operands, labels and several
   instructions on one line, a block in a step function. */
int count;
nodebug int blocks(int a) {
  int t;
#asm
        ld hl, (count)
        ld (sp+@sp+t), hl
loop:   dec hl $ jr nz, loop
#endasm
#asm debug
        ld hl, (sp+@sp+a)
        db 1
#endasm
#asm nodebug xmemok
        nop
#endasm
#asm xmem
        nop
#endasm
  asm ld a, 2
  return t;
}
debug void stepped() {
#asm
        ld a, 1
#endasm
}
