/* Counts the primes below 50 by trial division and prints how many there are.
   examples/primes-debug.txt walks through it in the debugger. */
int dkPutc();

int found;

int isprime(int n)
{
   int d;
   if (n < 2) return 0;
   for (d = 2; d * d <= n; d++) {
      if (n % d == 0) return 0;
   }
   return 1;
}

main()
{
   int n;
   found = 0;
   for (n = 2; n < 50; n++) {
      if (isprime(n)) {
         found++;
      }
   }
   dkPutc('0' + found / 10);
   dkPutc('0' + found % 10);
   dkPutc('\n');
}
