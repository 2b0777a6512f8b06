/* Echoes the keys typed into the stdio window in colour until two lines have
   come: two costatements take turns, one waits for a key and echoes it (a
   line's end prints how many keys came), the other counts its passes. The
   desktop's watch demo (echo-watch.vks) stops at the echo and watches a
   local, a structure member and an expression. */
struct tally {
   int keys;
   int lines;
};

struct tally seen;
char last[16];
int passes;

main()
{
   int c, n;
   n = 0;
   seen.keys = 0;
   seen.lines = 0;
   passes = 0;
   printf("\x1b[1;34mType a line:\x1b[0m\n");
   while (seen.lines < 2) {
      costate {
         waitfor(kbhit());
         c = getchar();
         seen.keys++;
         if (c == '\r' || c == '\n') {
            seen.lines++;
            printf("\n\x1b[32m%d keys, %d lines\x1b[0m\n", seen.keys, seen.lines);
         } else {
            last[n & 15] = c;
            n++;
            printf("\x1b[31m%c\x1b[0m", c);
         }
      }
      costate {
         passes++;
         yield;
      }
   }
}
