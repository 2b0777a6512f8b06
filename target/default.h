/* The prologue library: every program compile reads its header first. It
   brings in the run-time libraries, whose modules automatic linking takes
   when compiled code calls their routines. */

/*** BeginHeader */
#use "rt_int.lib"
#use "rt_long.lib"
#use "rt_mem.lib"
#use "rt_switch.lib"
#use "rt_check.lib"
#use "rt_frame.lib"
#use "rt_conv.lib"
#use "rt_float.lib"
#use "rt_costate.lib"
#use "rt_slice.lib"
/*** EndHeader */
