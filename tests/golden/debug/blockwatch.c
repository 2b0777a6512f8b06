/* A stop inside nested blocks (a loop body, an if in it, a switch case, bare
   braces, a costatement) sees the function's parameters, its variables (all
   declared at the top of its body: the dialect has no declarations in inner
   blocks), its statics and the globals. */
int calls;

int walk(int limit)
{
   int i, sum;
   char tag;
   static int runs;
   runs++;
   sum = 0;
   tag = 'a';
   for (i = 0; i < limit; i++) {
      if (i & 1) {
         {
            sum = sum + i;
         }
      } else {
         switch (i) {
            case 2:
               tag = 'c';
               break;
            default:
               sum = sum + 10;
         }
      }
   }
   for (;;) {
      costate {
         calls = sum + limit;
         yield;
      }
      if (calls != 0) break;
   }
   return sum;
}

main()
{
   int total;
   calls = 0;
   total = walk(4);
   total = total + walk(3);
}
