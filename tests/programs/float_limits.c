/* The largest float, written with all its digits, is a constant. */
const float big = 3.40282347e+38F;
const float nbig = -3.40282347e+38F;
main()
{
   float f, h;
   f = 3.40282347e+38F;
   h = f / 2;
   printf("%d %d %d\n", f == big, nbig == -big, f > 3.4e38);
   printf("%d %d\n", h > 1.7e38, h < 1.71e38);
   printf("%ld\n", (long)(f / 1e30F));
}
