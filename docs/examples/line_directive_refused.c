/* Refused: #line is no directive here (write #linenum 100), and neither is a
   '#' alone or a '#' with a blank before its word (write #define, not
   # define); also inside a function. */
#line 100
#
# define TWICE(x) ((x) + (x))

main()
{
   int n;
   n = 2;
#line 200
   printf("%d\n", n);
}
