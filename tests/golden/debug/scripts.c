/* A function with a large frame whose caller calls a library function next
   in the same statement, a cofunction with a local and a parameter, and a
   key that makes an index run out of its array (index checks are on). */
#use string.lib

int table[4];
int total;

int wide(int n)
{
   char pad[64];
   pad[0] = n;
   return pad[0] + 1;
}

cofunc int twice(int n)
{
   int r;
   r = n + n;
   yield;
   return r;
}

main()
{
   int v, ch;
   v = wide(2) + printf("wide\n");
   v = v + strlen("abc");
   total = 0;
   for (;;) {
      costate {
         waitfordone { total = twice(v); }
      }
      if (total != 0) break;
   }
   ch = getchar();
   table[ch] = v;
   for (;;) {
      total++;
   }
}
