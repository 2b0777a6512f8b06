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
