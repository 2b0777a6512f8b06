/* #precompile in a program: the warning, the errors of the list, and the
   functions defined after it: in extended memory unless root, no debug code,
   warning 3038 for a listed function with debug code. */
int listed();
int plain() { return 1; }
#precompile listed, missing
#precompile
#precompile listed,
int listed() { return 2; }
nodebug int quiet() { return 3; }
root int rooted() { return 4; }
