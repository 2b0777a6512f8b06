/* Watches off the plain-variable path: a division by a constant zero, a call
   through a null function pointer (reported, the program undisturbed, and
   shown again once the pointer is set), string literals, a watch with a side
   effect (run once a stop), a local of the function read inside a slice
   (its frame lies on another stack) and outside it. */
int arr[4];
int calls;
int (*fp)();
char buf[120];

int one() { calls++; return 1; }

main()
{
   int a, k;
   a = 7;
   for (k = 0; k < 3; k++) arr[k] = k;
   k = 0;
   k = 1;
   fp = one;
   k = 2;
   slice(buf, 120, 2) {
      calls++;
   }
   printf("a=%d arr2=%d calls=%d\n", a, arr[2], calls);
}
