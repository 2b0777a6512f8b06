/* Stack variables seen at instruction stops: statements with pushed
   arguments and calls, in a function with an SP frame and one with an IX
   frame, each called twice with the same arguments. The callees keep their
   locals in globals that main prints at its end. */
int g1, g2, kept_t, kept_u;

int twice(int n)
{
   return n + n;
}

int add3(int a, int b, int c)
{
   int t;
   t = a - 1;
   g1 = t + twice(b) + c;
   kept_t = t;
   return t;
}

useix int ixsub(int p, int q)
{
   int u;
   u = p + 4;
   g2 = u - twice(q);
   kept_u = u;
   return u;
}

main()
{
   int y, z;
   y = 11;
   z = 22;
   add3(y, z, 5);
   ixsub(y + z, z);
   add3(y, z, 5);
   ixsub(y + z, z);
   printf("a=%d b=%d t=%d p=%d q=%d u=%d y=%d z=%d\n", y, z, kept_t, y + z, z, kept_u, y, z);
}
