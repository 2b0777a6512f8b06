/* A cast to unsigned char of a sum or difference of two chars keeps the low
   byte: alone, in chains, under comparisons and branches, inside larger
   expressions and from either branch of a conditional; so does a function
   returning such a sum as a char. */
char a, b, c;
int u;

int elapsed(char now, char last, char n)
{
   return (unsigned char)(now - last) >= n;
}

char sum(char x, char y) { return x + y; }
char less(char x, char y) { return x - y - (char)1; }

main()
{
   char local, v;
   int k;
   a = 200; b = 100; c = 7;
   u = (unsigned char)(a + b); printf("%d ", u);
   u = (unsigned char)(b - a); printf("%d ", u);
   u = (unsigned char)(a + b + c); printf("%d ", u);
   u = (unsigned char)(a + b - c); printf("%d ", u);
   u = (unsigned char)(c - a - b); printf("%d ", u);
   u = (unsigned char)(a + (char)1 + b); printf("%d\n", u);
   a = 5; b = 240;
   printf("%d %d ", (unsigned char)(a - b) >= 20, (unsigned char)(a - b) < 20);
   printf("%d %d ", elapsed(5, 240, 20), elapsed(5, 240, 22));
   if ((unsigned char)(a - b) >= 20) printf("due\n"); else printf("wait\n");
   local = 255; v = 1;
   u = (unsigned char)(local + v) + 1000; printf("%d ", u);
   printf("%d ", (unsigned char)(local + v) == 0);
   u = (char)(local + v); printf("%d ", u);
   u = (unsigned char)(local + (char)2); printf("%d ", u);
   u = (unsigned char)((char)250 + (char)10); printf("%d ", u);
   u = (unsigned char)(local - (char)'a' - v); printf("%d\n", u);
   k = 3;
   u = k * 1000 + (unsigned char)(local + v + v); printf("%d ", u);
   u = sum(local, v); printf("%d ", u);
   u = sum(200, 100) + 1; printf("%d ", u);
   u = less(5, 240); printf("%d ", u);
   u = (unsigned char)(k ? local + v : c); printf("%d ", u);
   u = (unsigned char)(k - 3 ? c : local + v + v); printf("%d ", u);
   u = a + b; printf("%d\n", u);
}
