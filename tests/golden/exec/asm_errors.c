/* Reports of the inline assembler inside a function, each at its line and
   column: a mnemonic that does not exist, an operand out of range, operands
   that make no instruction. The compile fails: exit status 1, nothing runs. */
int dkPutc();
int main()
{
   dkPutc('x');
#asm
   ld a,1
   frob a,b
      ld (hl),1000
   ld (hl),ix
#endasm
   return 0;
}
