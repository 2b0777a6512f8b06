// The program the debug sessions through the fault relay step through: a
// global and a local, a call in a loop, and its result printed. The sessions'
// scripts name its lines.
#pragma once

inline constexpr char kDebugSessionProgram[] = R"(int i;
int twice(int x)
{
   return x + x;
}
main()
{
   int j;
   j = 0;
   for (i = 0; i < 3; i++) {
      j = twice(i);
   }
   printf("%d\n", j);
}
)";

// A program for a session that uses every command of the stage tool's debug
// script language: a call in a loop, output, a key read, and a loop without
// end for a stop of the running program (run from the breakpoint before it:
// its one statement is where the stop comes, however soon; it counts in a
// global no watch shows).
inline constexpr char kAllCommandsProgram[] = R"(int i;
int k;
int twice(int x)
{
   return x + x;
}
main()
{
   int j;
   j = 0;
   for (i = 0; i < 3; i++) {
      j = twice(i);
   }
   printf("%d\n", j);
   j = getchar();
   printf("%c\n", j);
   for (;;) k++;
}
)";

// Breakpoints set and cleared, watches added (and deleted and added again by
// the reset), steps of each kind (one over the line that prints, whose stop
// the board holds until the output is taken), run, stop, keys, the windows
// and a reset.
inline constexpr char kAllCommandsScript[] = R"(break prog.c:12
break prog.c:14
run
wait-stop
watch i
watch j
into
step
istep
istep over
over
clear prog.c:12
regs
stack
dump 0:CC00 16
disasm
run
wait-stop
step
clear prog.c:14
break prog.c:17
run
type x
wait-stop
clear prog.c:17
run
stop
reset
)";
