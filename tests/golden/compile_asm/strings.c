/* Strings in char arrays and behind pointers. */
const char u[] = "abc";
const char msg[] = "hi\n";
const char exact[5] = "hello";
const char roomy[6] = "hi";
const char esc[] = "\x41\102\e";
char *const p1 = "same";
char *const p2 = "same";
const char words[2][4] = { "ab", "cd" };
