/* Calls into functions of the program, and a block of instructions whose
   clock cycles are known, for the assembly window. */
int total;

int twice(int n)
{
   return n + n;
}

int add3(int a, int b, int c)
{
   return a + b + c;
}

nodebug void timed()
{
#asm
   nop
   ld a,(hl)
   ret nz
   ldir
   ret
#endasm
}

main()
{
   total = twice(3);
   total = add3(total, 1, 2);
   if (total > 100) timed();
}
