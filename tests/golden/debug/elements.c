/* Array elements and structure members in watch expressions: of globals,
   of a function's own variables, with an index that is a variable. */
struct entry {
   char tag;
   long count;
   int marks[2];
};

struct entry first;
int table[4];
char *word;

main()
{
   int k;
   int local[3];
   struct entry *at;
   word = "hi\n";
   first.tag = 'o';
   first.count = -2L;
   first.marks[1] = 7;
   at = &first;
   for (k = 0; k < 4; k++) {
      table[k] = k * 10;
   }
   local[0] = 5;
   local[1] = k;
   local[2] = -k;
   k = 2;
   local[0] = table[k];
}
