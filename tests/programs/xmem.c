/* Copies between root and extended memory, across the window's 4 KB pages,
   and the extended-memory allocator. */
char text[40];
char back[40];
char big[5000];

main()
{
   unsigned long a, b, left;
   int i, bad;
   left = xavail();
   printf("%lu\n", left);
   a = xalloc(40);
   b = xalloc(6000);
   printf("%lx %lx %lu\n", a, b, xavail());
   printf("%lu %lu\n", xalloc(0), xalloc(200000L));
   strcpy(text, "extended memory holds this");
   root2xmem(a, text, 27);
   xmem2root(back, a, 27);
   printf("%s\n", back);
   xmem2xmem(b + 4090, a, 27);                   /* across a page boundary */
   memset(back, 0, 40);
   xmem2root(back, b + 4090, 27);
   printf("%s\n", back);
   for (i = 0; i < 5000; i++) big[i] = i % 251;
   root2xmem(b + 100, big, 5000);
   memset(big, 0, 5000);
   xmem2root(big, b + 100, 5000);
   bad = 0;
   for (i = 0; i < 5000; i++) if (big[i] != i % 251) ++bad;
   printf("bad %d\n", bad);
   xmem2root(back, 0x7F7CL, 4);                   /* flash through the window */
   root2xmem(0xFFFFEL, "ok", 3);
   xmem2root(back, 0xFFFFEL, 3);
   printf("%s\n", back);
}
