/* A loop with a slice and a costatement: a statement step over stops at the
   statements of both bodies, as they are statements of main; a call made in
   the slice body is stepped over. */
int n, m;

int bump(int v)
{
   return v + 1;
}

main()
{
   int k;
   for (k = 0; k < 2; k++) {
      slice(200, 2) {
         n++;
         n = bump(n);
         yield;
      }
      costate {
         m++;
         yield;
      }
   }
}
