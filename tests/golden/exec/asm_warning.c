/* Warnings of the inline assembler are shown at their places; the program
   compiles and runs. */
int dkPutc();
xmem int never()
{
#asm
   ret
#endasm
   return 0;
}
int main()
{
#asm
   ld a,'o'
   ld hl,0x6BL
#endasm
   dkPutc('o'); dkPutc('k'); dkPutc('\n');
   return 0;
}
