/*
 * Mixes library, origin, assembly and message directives; IO_BASE is read before the #undef drops
 * it.
 */
#use "board.lib"
#use board.lib
#use "missing.lib"
int x = IO_BASE;
#include "stdio.h"
#pragma Quendle DATAWAITSUSED on
#pragma nonsense here
#undef IO_BASE IO_BASE
#define ORG 0x1000
#rcodorg rootcode 0 ORG apply
#corg ORG
#memmap xmem
#asm
 ld a,b ; a comment
#endasm
#warnt check this
#error stop %s here
#define F(x) x
F(1, 2)
