/* The prologue library: every program compile reads its header first.
   The run-time routines need no declarations; compiled code calls them by
   label, and automatic linking takes the modules that define them from the
   libraries of the directory file. */

/*** BeginHeader */
/*** EndHeader */
