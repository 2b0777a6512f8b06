/* Refused: there is no #include. printf comes with every program, and
   other libraries come in with #use (string.lib, math.lib, ...). */
#include <stdio.h>

main()
{
   printf("hello\n");
}
