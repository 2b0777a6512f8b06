/* A function declared again, or defined, with other parameters than its
   prototype: the first difference is reported where the list ends. */
int f(long l, int i);
int f(long l, int i);
int f(int a, int b) { return a + b; }
int g(char c, char *p);
int g(char c, char **p);
int h(int a, int b);
int h(int a);
int k(int a, ...);
int k(int a);
int n(void);
int n(void) { return 1; }
int q(int, long);
int q(int, long) ;
int q(long, long);
