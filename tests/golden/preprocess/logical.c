int a/**/b;
int c /* one */ d; // trailing comment
int e = 1 + \
  2;
char *f = "a // not a comment";
char g = '\'';
/* a comment
   over lines */ int h;
x = "first"
y = "second"
  (  spaces    collapse   )  
int z = 10 / 2;
