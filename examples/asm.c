/* Assembly in the program: a block between #asm and #endasm reaches the
   program's globals by name; the instructions are those of the processor
   the program is compiled for (these two are on both). */
int value, doubled;

main()
{
   value = 1234;
#asm
   ld hl,(value)
   add hl,hl
   ld (doubled),hl
#endasm
   printf("%d doubled is %d\n", value, doubled);
}
