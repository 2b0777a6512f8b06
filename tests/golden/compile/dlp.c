/* A download-package build (romc 3 in the parameter file): the image with
   the BIOS in front and a function in extended memory, packed into the DLP
   file beside the other image files. */
int dkPutc();

const char text[] = "dlp\n";

xmem int twice(int x) { return x + x; }

int main() {
  const char *p;
  for (p = text; *p; ++p) dkPutc(*p);
  dkPutc('0' + twice(2));
  return 0;
}
