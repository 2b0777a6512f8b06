/* A cofunction's arguments under waitfordone, compiled right to left: a value
   tested for truth after the comparison of the argument beside it. */
cofunc int cf(int a, int b) { yield; return a * 10 + b; }
int gx, gy;
long gl;
main()
{
   int s, x, y, z, g, h, done;
   for (s = 0; s < 4; s++) {
      x = s & 1; y = s & 2 ? 5 : 1; z = 2; gx = s & 2 ? 0 : 7; gl = s & 1 ? 0x10000L : 0L;
      g = h = 0;
      for (done = 0; done < 8; done++) {
         costate {
            waitfordone { g = cf(x && 1, y < z); }
            waitfordone { h = cf(gl || 0, !gx); }
            abort;
         }
      }
      printf("%d: %d %d\n", s, g, h);
   }
}
