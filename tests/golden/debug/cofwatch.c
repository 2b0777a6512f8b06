/* Watches of cofunctions' locals and parameters: a cofunction that waits for
   another, an indexed one (each instance its own frame), a single-user one, one
   in extended memory and one with an everytime section. Each cofunction's own
   names show ???? while another function runs. */
int total;
int go;

cofunc int inner(int a)
{
   int x;
   x = a + 1;
   yield;
   return x;
}

cofunc int outer(int b)
{
   int y;
   y = b;
   waitfordone { y = inner(y); }
   waitfor(go);
   return y;
}

cofunc int twice[2](int n)
{
   int r;
   r = n + n;
   yield;
   return r;
}

scofunc int thrice(int m)
{
   int t;
   t = m * 3;
   yield;
   return t;
}

xmem cofunc int far(int q)
{
   long w;
   w = q * 1000L;
   yield;
   return (int)(w / 100);
}

cofunc int counted(int c)
{
   int k;
   everytime { total++; }
   k = c - 1;
   yield;
   return k;
}

main()
{
   int v;
   go = 1;
   total = 0;
   v = 0;
   for (;;) {
      costate {
         waitfordone { v = outer(5); }
         waitfordone { v = twice[1](v); }
         waitfordone { v = thrice(v); }
         waitfordone { v = far(v); }
         waitfordone { v = counted(v); }
         go = 0;
      }
      if (go == 0) break;
   }
   total = total + v;
}
