/* A slice runs on a stack of its own: the function's stack variables and
   parameters are out of its reach (error 2019 at each use, also in a
   costatement inside the slice), its statics are not. */
int done, gb;
void tasks(int p)
{
   int b;
   static int s;
   b = 0;
   slice(200, 2) {
      b = b + 10;
      gb = gb + p;
      s++;
      costate { done = done + b; yield; }
      yield;
   }
}
main()
{
   tasks(1);
}
