/* The prologue library: every program compile reads its header first. It
   brings in the run-time libraries and the standard library, whose modules
   automatic linking takes when compiled code calls their routines. Each
   #use line carries a comment: the scanner refuses a line ending in a
   string right after another one. */

/*** BeginHeader */
#use "rt_int.lib"       /* two-byte integers */
#use "rt_long.lib"      /* four-byte integers */
#use "rt_mem.lib"       /* four-byte loads and stores, block copies */
#use "rt_switch.lib"    /* switch tables */
#use "rt_check.lib"     /* run-time checks */
#use "rt_frame.lib"     /* frames and interrupt entry */
#use "rt_conv.lib"      /* integer conversions */
#use "rt_float.lib"     /* floats */
#use "rt_costate.lib"   /* costatements */
#use "rt_slice.lib"     /* slices */
#use "rt_xmem.lib"      /* calls into extended memory */
#use "rt_bits.lib"      /* bit routines */
#use "string.lib"       /* strings and memory blocks */
#use "ctype.lib"        /* character classes */
#use "stdlib.lib"       /* number conversions, rand, malloc */
#use "stdio.lib"        /* putchar, getchar, printf */
#use "math.lib"         /* float functions */
#use "timing.lib"       /* tick, millisecond and second counters, delays */
#use "xmem.lib"         /* extended memory copies and allocation */
/*** EndHeader */
