/* Object-like and function-like macros, # and ##, rescanning. */
#define WIDTH 80
#define AREA(w, h) ((w) * (h))
#define STR(x) #x
#define CAT(a, b) a##b
#define A B
#define B A
int area = AREA(WIDTH, 25);
char *s = STR(a "quoted" word);
int CAT(var, 1) = CAT(0x, 1F);
A B;
#define CALL(f) f
/* The rescan of AREA takes its arguments from the next two lines, giving ((1) * (2)). */
CALL(AREA)
(1,
 2);
int line = __LINE__;
char *msg = "one "   "two" "three";
#define WIDTH 81
