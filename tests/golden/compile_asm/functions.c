/* Prototypes are declared; function definitions are not compiled yet. */
int add(int a, int b);
void say(char *text, ...);
long counter;
int add(int a, int b) { return a + b; }
long twice(x) int x; { return x + x; }
int after = 1;
