/* Indexed cofunctions: name[N] has N instances, each with its own frame;
   name[i](...) calls instance i, the index a constant or computed. Each
   instance counts from its start value in steps of its own; the everytime
   block runs on each call after the one that starts an instance. */
int dkPutc();
int total;
cofunc int counter[3](int start, int step)
{
   int k, v;
   everytime { total++; }
   v = start;
   for (k = 0; k < 3; k++) { dkPutc('0' + v); v += step; yield; }
   return v;
}
main()
{
   int i, j, a, b, c;
   a = b = c = 0;
   total = 0;
   for (i = 0; i < 5; i++) {
      costate {
         j = 2;
         waitfordone { a = counter[0](1, 1); b = counter[j](5, 2); c = counter[j - 1](0, 3); }
         dkPutc(':'); dkPutc('0' + a); dkPutc('0' + b - 10); dkPutc('0' + c);
      }
      dkPutc('.');
   }
   dkPutc('0' + total);
   dkPutc('\n');
}
