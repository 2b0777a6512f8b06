/* Refused: volatile is taken before a declaration's type only, not in a
   parameter list or a structure member. Leave it out there. */
struct port {
   int data;
};

int read_port(volatile struct port *p)
{
   return p->data;
}

main()
{
   struct port in;
   in.data = 7;
   printf("%d\n", read_port(&in));
}
