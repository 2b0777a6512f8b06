/* Reads a key, answers with the next one, then counts forever; the key 'e'
   makes a check fail first with an index out of range. */
int dkPutc();
int dkGetc();
int abound_e();

int count;

int check(int n)
{
   if (n > 9) abound_e();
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
