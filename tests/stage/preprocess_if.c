/* Conditionals the compiler's own constant expressions evaluate. */
#if sizeof(long) == 4 && (char)300 == 44 && TARGETCPU == QNK
int sizes_and_casts;
#endif
#if sizeof(int) == 4
int wrong_size;
#endif
