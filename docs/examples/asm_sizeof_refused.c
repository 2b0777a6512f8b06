/* Refused: sizeof in an assembly operand; the assembler has no types. Keep
   the size in a C variable, or write the number. */
long value;

main()
{
#asm
   ld hl,sizeof(value)
#endasm
   printf("done\n");
}
