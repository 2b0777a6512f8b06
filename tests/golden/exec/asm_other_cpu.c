/* Instructions of the other processor in #asm, run on both: each is one
   error at its place naming the processor it belongs to (a mnemonic of one
   processor, an operand form of one, behind a label, before a '$', after a
   prefix); the lines of both assemble. The compile fails: exit status 1,
   nothing runs. */
int main()
{
#asm
   ld a,1
   mlt bc
   in a,(c)
   here: ret po
   ld hl,(sp+2)
   ld hl,(ix+2) $ nop
   ioi ld a,(hl)
   ipset 1
#endasm
   return 0;
}
