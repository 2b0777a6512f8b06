// Automatic variables that a 16-bit frame cannot hold are one error, at the
// declaration that makes them too large (they once wrapped to a tiny frame),
// also when one declaration names them all.
void main() {
  char a[30000];
  char b[30000];
  char c[5538];
  a[0] = 1;
  b[0] = 2;
  c[0] = 3;
  printf("%d\n", a[0] + b[0] + c[0]);
}

int fits() {
  char d[32000];
  d[0] = 4;
  return d[0];
}

int one_declaration() {
  char e[20000], f[20000];
  e[0] = 5;
  f[0] = 6;
  return e[0] + f[0];
}
