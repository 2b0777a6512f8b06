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
/* Enumeration constants are known from their declaration on, also over
   several lines and inside a structure; a function's own end with its body. */
enum level {
  LOW = 1,
  HIGH = LOW + 4
};
struct holder { enum { INNER = 7 } kind; };
char *text = "enum { IN_TEXT = 1 }";
#if HIGH == 5 && INNER == 7
int enum_constants();
#endif
int body()
{
  enum { OWN = 3 };
#if OWN == 3
  return OWN;
#endif
}
#if OWN == 3 || IN_TEXT
int after_body();
#endif
