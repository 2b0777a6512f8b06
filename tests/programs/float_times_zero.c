/* A float times the constant 0, and the constant 0 divided by a float, are
   computed: the product of an infinity and 0, and 0 divided by 0 or by a value
   that is not a number, are not numbers either, and true as conditions. */
float a, z, inf, n, f;
long l;
main() {
  a = 1.0e30; z = 0.0; f = -2.5; l = 3L;
  inf = a * a;
  n = inf * z;
  if (inf * 0UL) printf("t "); else printf("f ");
  if (0 * inf) printf("t "); else printf("f ");
  if (n * 0) printf("t "); else printf("f ");
  if (0.0 / z) printf("t "); else printf("f ");
  if (0 / n) printf("t "); else printf("f ");
  if (f * 0) printf("t "); else printf("f ");
  if (0 / f) printf("t\n"); else printf("f\n");
  printf("%ld %ld %d\n", l * 0, 0 / l, (int)(f * 0 + 1.0));
}
