/* Three separate int globals, one to a line, none depending on another. */
int a;
int b;
int c;
