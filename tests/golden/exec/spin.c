/* main in assembly that never ends: the run stops at the cycle limit. */
#asm
main::
spin_again:
      jr spin_again
#endasm
