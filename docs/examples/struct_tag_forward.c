/* Refused: a structure tag must be defined before it is named; there are no
   forward declarations of a tag. Define the structure first. */
struct node;

struct node {
   int value;
   struct node *next;
};

main()
{
   struct node n;
   n.value = 1;
   printf("%d\n", n.value);
}
