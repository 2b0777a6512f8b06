/* The board's BIOS. Every program compile compiles it first: it places the
   memory regions, starts the processor, and gives the programs their exit
   routines, stdio entry points, timer tick and the cells the debugger uses.
   The simulated board carries out the hook entries natively (the table at
   0040h names them); on a board without that the entries are plain
   routines.

   Memory of the run mapping (physical 00000h-7FFFFh flash, 80000h-FFFFFh
   RAM), the same on both processors:
     0000h-5FFFh  root code (flash, one to one)
     6000h-DFFFh  root data and the stack: RAM from 80000h
     E000h-FFFFh  the window onto extended memory (XPC, the Z180's CBR)
   Quendle extended-memory code: physical 20000h (page 12h) up to 3EFFFh. */

/* The origins the programs compile into (the Quendle's directives; the
   Z180's compile places code and data by the memory map). */
#if TARGETCPU == QNK
#rcodorg rootcode 0x00 0x0000 0x6000 apply
#rvarorg rootdata 0x00 0xCBFF 0x5C00 apply
#xcodorg xmemcode 0x12 0xE000 0x1F000 apply
#wcodorg watcode 0x00 0xCC00 0x0200 apply
#wvarorg watdata 0x00 0xCFFF 0x0200 apply
#else
#dorg 0x00 0xCBFF
#endif

/* The stack lies above the data, below the window. */
#define STACKORG 0xD000

/* The Z180's bouncer vector in RAM: the program's start-up code writes
   jp _b_all into it when the program has code in extended memory. */
char vrst30[3];

/* Reset entry, then the restart vectors: a statement (rst 28h) is the
   debugger's and returns at once on a board without a debug kernel. */
#asm
bios_reset::
      jp dkStartBios
      nop
      nop
      nop
      nop
      nop
rst08_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
rst10_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
rst18_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
rst20_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
rst28_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
rst30_::
#if TARGETCPU == QNK
      ret
      nop
      nop
#else
      jp vrst30                 ; the Z180's bouncers (rst 30h) go on through RAM
#endif
      nop
      nop
      nop
      nop
      nop
rst38_::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
#endasm

/* The hook table at 0040h: signature, entries, cells, the cold start's stack. */
#asm
bios_hooks::
      db 56h, 4Bh, 48h, 03h
      dw dkPutc
      dw dkGetc
      dw __xexit__
      dw dkDoWatchExpression
      dw dkTick
      dw 0010h
      dw dkDebugTag
      dw dkKbhit
      dw dkStackArea
      dw STACKORG
      dw 0E000h
#endasm

/* dkStackArea: SP is to move to the stack from HL to DE (HL = 0: the cold
   start's), a slice's buffer; the simulated board checks the stack, here it
   returns. The Z180's non-maskable interrupt lands at 0066h: it returns. */
#asm
dkStackArea::
      ret
      nop
      nop
      nop
      nop
      nop
      nop
      nop
      nop
      nop
      nop
      nop
bios_nmi::
#if TARGETCPU == QNK
      ret
#else
      retn
#endif
#endasm

/* Stdio: the character in L goes out; one comes in, in HL with H = 0;
   dkKbhit gives HL = 1 when a character waits, else 0. On a board without
   the native hooks there is no device: output is dropped, input reads as
   end of file (FFFFh) and no character waits. */
#asm
dkPutc::
      ret
dkGetc::
      ld hl,0FFFFh
      ret
dkKbhit::
      ld hl,0
      ret
#endasm

/* The exits. __xexit ends the program with the code at [SP+2]; __xexit__ is
   the run-time error stop with HL = page << 8 | error code and HL' = the
   address of the error. Both stay where they are. */
#asm
__xexit::
      jr __xexit
__xexit__::
      jr __xexit__
#endasm

/* The watch entry: the debugger reads the 10-byte result above the return
   address. Typed: a call pushes its argument's value with its type code,
   modifiers and size. */
Typed void dkDoWatchExpression();

#asm
dkDoWatchExpression::
      ret
#endasm

/* The tick counter lies in RAM: root code may be flash. The cold start
   clears it. */
unsigned long dkTickCount;

/* The timer tick: counts ticks and milliseconds (a tick is 16 x 1024 clock
   cycles). Keeps every register; runs with interrupts off. */
#asm
dkTick::
      push af
      push hl
      ld hl,(dkTickCount)
      inc hl
      ld (dkTickCount),hl
      ld a,h
      or l
      jr nz,dkTickDone
      ld hl,(dkTickCount+2)
      inc hl
      ld (dkTickCount+2),hl
dkTickDone:
      pop hl
      pop af
#if TARGETCPU == QNK
      ipres
#else
      ei
#endif
      ret
#endasm

/* Cells: the debug tag the debugger writes (the BIOS never writes it) and
   the ID block the board keeps at the top of flash. */
#asm
dkDebugTag::
      dw 0
dkIdBlock:: equ 7F7Ch
#endasm

/* Start-up called by the program's start-up code: the static variables
   cleared (from the lowest the compile placed, prog_param offset 20, up to
   the top of root data at offset 16), since RAM keeps what an earlier
   program left there; then the global initialisation
   chain (the program's #GLOBAL_INIT sections and the start state of its
   costatements). premain and dkInitDebug have nothing to prepare on this
   board. */
#asm
dkStartup::
      ld hl,(prog_param+16)
      ld de,(prog_param+20)
      or a
      sbc hl,de
      jr c,dkStartupInit        ; no static variables
      ld b,h
      ld c,l
      ex de,hl
      ld (hl),0
      ld a,b
      or c
      jr z,dkStartupInit
      ld d,h
      ld e,l
      inc de
      ldir
dkStartupInit:
      call _GLOBAL_INIT
      ret
dkInitDebug::
      ret
premain::
      ret
#endasm

/* The parameter block and the time stamp of the program image; the build
   defines their addresses. */
extern char prog_param;
extern unsigned long vk_timestamp;

/* The head of the heap's free list (malloc of stdlib.lib). The start-up code
   clears it; it lies here so that every compile of a program sees it. */
unsigned alloc_h;

/* Cold start: interrupts off, memory, the stack, the tick counter, then the
   program's start-up code. On the Quendle it follows the BIOS's code; on the
   Z180 it follows a 256-byte interrupt vector table on the next page
   boundary.
   Memory set-up: the data and stack pages onto RAM. Quendle: logical
   6000h-DFFFh through the data and stack segments (segsize D6h, both
   segments 7Ah: 6000h + 7A000h = 80000h). Z180: the bank area from 6000h
   (CBAR E6h, BBR 7Ah); common area 1, the window, from E000h. Nothing is
   pushed before the stack lies in RAM: at reset SP points into flash or
   into the program's code. */
#asm
dkStartBios::
#if TARGETCPU == QNK
      ipset 3
#else
      di
#endif
dkInitMemory::
#if TARGETCPU == QNK
      ld a,7Ah
      ioi ld (12h),a
      ioi ld (11h),a
      ld a,0D6h
      ioi ld (13h),a
#else
      ld a,0E6h                 ; the areas first: at reset the bank area
      out0 (3Ah),a              ; starts at 0000h, where this code runs
      ld a,7Ah
      out0 (39h),a
#endif
      ld sp,0E000h
      ld hl,0
      ld (dkTickCount),hl
      ld (dkTickCount+2),hl
#if TARGETCPU == QNK
      ipset 0
#endif
dkProgramStart::
#if TARGETCPU != QNK
      jp 100h + ((dkProgramStart + 102h) & 0FF00h)
#endif
#endasm

#pragma CompileProgram
