/* An assembly label never defined is reported on the line that first uses
   it (no declaration names it), also after a local label was looked for. */
int x;
main()
{
   x = 1;
#asm
   ld hl,(x)
   jp z,nowhere
   call nowhere
   jp elsewhere
#endasm
   printf("%d\n", x);
}
