/* Refused: a constant index outside the array, also the one just past its
   end. The last element of int a[3] is a[2]. */
main()
{
   int a[3];
   a[3] = 1;
   printf("%d\n", a[2]);
}
