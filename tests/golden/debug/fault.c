/* Reads a key, answers with the next one, then counts forever; the key 'e'
   makes an index run out of its array first (index checks are on). */
int dkPutc();
int dkGetc();

int count;
int table[4];

int check(int n)
{
   table[n] = n;
   return n;
}

main()
{
   int ch;
   ch = dkGetc();
   dkPutc(ch + 1);
   dkPutc('\n');
   if (ch == 'e') check(ch);
   for (;;) {
      count++;
   }
}
