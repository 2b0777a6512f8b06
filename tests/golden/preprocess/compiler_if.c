/* #if reads its expression as the compiler does: sizeof, casts, constants
   of every type; a name no declaration made is reported as the compile does. */
#if sizeof(long) == 4 && sizeof(char) == 1
int sizes();
#endif
#if (char)300 == 44 && (unsigned)-1 == 65535u
int casts();
#endif
#if 'A' == 65 && 100000L / 10 == 10000 && 0x7FFFFFFFL + 1 < 0
int constants();
#endif
#if sizeof(int) == 4
int wrong_size();
#endif
#if UNDECLARED == 0
int undeclared();
#endif
