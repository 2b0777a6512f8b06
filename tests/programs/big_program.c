/* A long plain C program (made by scripts/gen_big_program.py): structures,
   arrays, loops, switch, recursion and long arithmetic; every function's
   result is printed. */
int dkPutc();
/* Only f3 and the functions of its shape fill one of these, through a pointer. The members differ
   in size and v comes last, so the results depend on each member's offset being right. */
struct rec { int a; int b; long c; char tag; int v[4]; };
/* Prints v in decimal by calling itself on v / 10 before it prints the last digit, so the highest
   digit comes out first. For 665 the calls get 665, 66 and 6, and the digits appear as 6, 6, 5.
   Zero prints one 0, since the digit step runs without a test. */
void putl(long v)
{
   /* The sign goes out first and v turns positive, because v % 10 of a negative value could be
      negative, and '0' plus that would be no digit. */
   if (v < 0) {
      dkPutc('-');
      v = -v;
   }
   if (v >= 10)
      putl(v / 10);
   dkPutc('0' + (int)(v % 10));
}
/* Prints one result line: show(4, 665) gives 4:665. The label k widens to long for putl. */
void show(int k, long v)
{
   putl(k);
   dkPutc(':');
   putl(v);
   dkPutc('\n');
}
/* Holds the result of f0. Each numbered function has a structure type of its own, with the same
   members but another tag, and one global of that type. Only value is used: the run functions
   store the result there and read it back for show. name, count and link are not touched and keep
   the zero a global starts with. */
struct out0 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out0 o0;
/* First of six shapes that come round in the same order through f71 with other constants: f6, f12,
   f18 and so on repeat this one. It fills arr, then folds it into acc from index 0 up, multiplying
   acc by 85 before each element is added, so an earlier element gets multiplied more often. f0(9)
   starts with 15080 * 85 + 9 = 1281809, then 1281809 * 85 + 100 = 108953865. */
long f0(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 15080L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 91 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 85 + arr[i];
      i++;
   }
   return acc;
}
struct out1 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out1 o1;
/* Runs n + 5 passes whose switch looks at (r + n) % 5, so for n of zero or more each of the five
   remainders comes up at least once, and n decides which comes first. With n 5 the first pass has
   remainder 0: t becomes 33, then 34 at the foot of the loop. The second has remainder 1: 34 - 36
   is -2, times 96 is -192, then -191. */
int f1(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 33;
         break;
      case 1:
         /* No break follows, so remainder 1 subtracts and then also runs the multiplication of
            case 2. */
         t -= 36;
      case 2:
         t = t * 96;
         break;
      case 3:
         /* This continue belongs to the for loop, not to the switch: it goes to r++ and skips the
            t++ below, so a pass with remainder 3 leaves t as it was. */
         continue;
      default:
         t = t - r * 34;
      }
      t++;
   }
   return t;
}
struct out2 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out2 o2;
/* Calls itself for each step from n down to 0, then works on the way back: an odd n adds n * 11,
   an even one takes 86 away. f2(64) goes 64 calls deep below the first before it meets the base
   value 95. The odd numbers up to 63 sum to 1024, which gives 95 + 1024 * 11 - 32 * 86 = 8607. */
int f2(int n)
{
   if (n <= 0)
      return 95;
   if (n & 1)
      return n * 11 + f2(n - 1);
   return f2(n - 1) - 86;
}
struct out3 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out3 o3;
struct rec s3;
/* Writes the global s3 through p, and its v array through q, then adds up what was stored. For n
   2, a is 63, b is 63 * 89 = 5607, w is 5607 * 5200 = 29156400 with remainder 400 by 1000, v[3] is
   63 - 156 = -93 and tag is 'c', 99 in ASCII. The sum is 6076. */
int f3(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s3;
   q = p->v;
   a = n + 61;
   b = a * 89;
   p->a = a;
   p->b = b;
   /* The cast comes before the multiplication so that the product is a long one; 29156400 would
      not fit a 16-bit int. */
   w = (long)b * 5200;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 52;
   p->tag = 'a' + n % 26;
   /* w is read back from the structure, so the remainder below depends on the stored long. It is
      under 1000, so the cast to int loses nothing. */
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out4 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out4 o4;
/* Adds up the decimal digits of x in r and counts them in k, lowest digit first. For 3530210 the
   digits sum to 14 and there are 7, so the result is 14 * 47 + 7 = 665. */
long f4(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   /* The test comes after the body, so 0 counts as one digit: k ends at 1 and r at 0. */
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 47 + k;
}
struct out5 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out5 o5;
unsigned char g5[3][4];
/* Fills a 3 by 4 table of bytes and sums twice each entry less a quarter of it, rounded down. An
   entry keeps only the low 8 bits of its formula: for n 3, g5[2][3] is 96 + 246 + 3 = 345 and
   holds 89, which adds 178 - 22 = 156. The twelve entries give 2316, and 2316 ^ 5576 is 7364. */
int f5(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g5[i][j] = i * 48 + j * 82 + n;
   /* The sum is a second pass over the finished table, so what counts is the stored byte and not
      the int computed for it. */
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         /* Each entry widens to int before the shift, so its top bit is not lost: 249 << 1 is 498. */
         s = s + (g5[i][j] << 1) - (g5[i][j] >> 2);
         j++;
      }
   }
   return s ^ 5576;
}
struct out6 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out6 o6;
/* The word xmem marks f6 to f11, f24 to f29, f42 to f47 and f60 to f65; the other functions go
   without it. For n 5 the first step here is 22072 * 86 + 5 = 1898197. */
xmem long f6(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 22072L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 87 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 86 + arr[i];
      i++;
   }
   return acc;
}
struct out7 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out7 o7;
/* For n 2 the seven passes have remainders 2, 3, 4, 0, 1, 2, 3, and t goes 1, 1, -18, 6, 256,
   21761, 21761. */
xmem int f7(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 23;
         break;
      case 1:
         t -= 3;
      case 2:
         t = t * 85;
         break;
      case 3:
         continue;
      default:
         t = t - r * 10;
      }
      t++;
   }
   return t;
}
struct out8 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out8 o8;
/* f8(17) meets nine odd values, summing to 81, and eight even ones: 78 + 81 * 45 - 8 * 5 = 3683. */
xmem int f8(int n)
{
   if (n <= 0)
      return 78;
   if (n & 1)
      return n * 45 + f8(n - 1);
   return f8(n - 1) - 5;
}
struct out9 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out9 o9;
struct rec s9;
/* For n 8, w is 1800 * 5300 = 9540000, whose remainder is 0, so the sum is 36 + 1800 - 192 + 105 =
   1749. */
xmem int f9(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s9;
   q = p->v;
   a = n + 28;
   b = a * 50;
   p->a = a;
   p->b = b;
   w = (long)b * 5300;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 76;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out10 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out10 o10;
/* The 7 digits of 7914168 sum to 36: 36 * 89 + 7 = 3211. */
xmem long f10(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 89 + k;
}
struct out11 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out11 o11;
unsigned char g11[3][4];
/* For n 6 the last entry is 152 + 231 + 6 = 389, stored as 133. */
xmem int f11(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g11[i][j] = i * 76 + j * 77 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g11[i][j] << 1) - (g11[i][j] >> 2);
         j++;
      }
   }
   return s ^ 6889;
}
struct out12 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out12 o12;
/* f12(9) begins with 25014 * 64 + 9 = 1600905. */
long f12(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 25014L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 97 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 64 + arr[i];
      i++;
   }
   return acc;
}
struct out13 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out13 o13;
/* n 4 starts at the default case with r 0, which takes nothing away; the t++ then makes t 1. */
int f13(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 88;
         break;
      case 1:
         t -= 26;
      case 2:
         t = t * 36;
         break;
      case 3:
         continue;
      default:
         t = t - r * 59;
      }
      t++;
   }
   return t;
}
struct out14 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out14 o14;
/* f14(36) is 64 + 324 * 38 - 18 * 66 = 11188. */
int f14(int n)
{
   if (n <= 0)
      return 64;
   if (n & 1)
      return n * 38 + f14(n - 1);
   return f14(n - 1) - 66;
}
struct out15 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out15 o15;
struct rec s15;
/* For n 2 the remainder of 247 * 3700 = 913900 is 900, and the sum is 19 + 247 + 900 - 92 + 99 =
   1173. */
int f15(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s15;
   q = p->v;
   a = n + 17;
   b = a * 13;
   p->a = a;
   p->b = b;
   w = (long)b * 3700;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 37;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out16 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out16 o16;
/* 522192 has six digits, so k adds 6: 21 * 54 + 6 = 1140. */
long f16(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 54 + k;
}
struct out17 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out17 o17;
unsigned char g17[3][4];
/* For n 7 the last entry is 392, stored as 136. */
int f17(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g17[i][j] = i * 89 + j * 69 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g17[i][j] << 1) - (g17[i][j] >> 2);
         j++;
      }
   }
   return s ^ 1001;
}
struct out18 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out18 o18;
long f18(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 63089L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 23 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 70 + arr[i];
      i++;
   }
   return acc;
}
struct out19 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out19 o19;
/* n 7 starts at case 2, where 0 * 64 leaves t at 0 before the t++. */
int f19(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 60;
         break;
      case 1:
         t -= 41;
      case 2:
         t = t * 64;
         break;
      case 3:
         continue;
      default:
         t = t - r * 60;
      }
      t++;
   }
   return t;
}
struct out20 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out20 o20;
/* f20(3) is 55 + 78 - 14 + 234 = 353. */
int f20(int n)
{
   if (n <= 0)
      return 55;
   if (n & 1)
      return n * 78 + f20(n - 1);
   return f20(n - 1) - 14;
}
struct out21 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out21 o21;
struct rec s21;
int f21(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s21;
   q = p->v;
   a = n + 52;
   b = a * 32;
   p->a = a;
   p->b = b;
   w = (long)b * 5900;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 80;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out22 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out22 o22;
/* Zeros inside and at the end of 1074100 add nothing to r but count in k: 13 * 64 + 7 = 839. */
long f22(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 64 + k;
}
struct out23 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out23 o23;
unsigned char g23[3][4];
int f23(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g23[i][j] = i * 75 + j * 58 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g23[i][j] << 1) - (g23[i][j] >> 2);
         j++;
      }
   }
   return s ^ 368;
}
struct out24 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out24 o24;
xmem long f24(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 56004L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 46 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 92 + arr[i];
      i++;
   }
   return acc;
}
struct out25 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out25 o25;
/* For n 9, t goes 1, 64, and then (64 - 35) * 47 + 1 = 1364 in the third pass. */
xmem int f25(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 62;
         break;
      case 1:
         t -= 35;
      case 2:
         t = t * 47;
         break;
      case 3:
         continue;
      default:
         t = t - r * 40;
      }
      t++;
   }
   return t;
}
struct out26 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out26 o26;
/* f26(81) is 26 + 1681 * 7 - 40 * 82 = 8513. */
xmem int f26(int n)
{
   if (n <= 0)
      return 26;
   if (n & 1)
      return n * 7 + f26(n - 1);
   return f26(n - 1) - 82;
}
struct out27 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out27 o27;
struct rec s27;
/* For n 1, v[3] is 35 - 42 = -7 and the sum is 35 + 490 + 0 - 7 + 98 = 616. */
xmem int f27(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s27;
   q = p->v;
   a = n + 34;
   b = a * 14;
   p->a = a;
   p->b = b;
   w = (long)b * 5100;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 14;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out28 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out28 o28;
/* With a factor of only 2, the digit count shows clearly: 22 * 2 + 7 = 51 for 2641045. */
xmem long f28(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 2 + k;
}
struct out29 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out29 o29;
unsigned char g29[3][4];
/* For n 2 only the last entry passes 255: 282 is stored as 26. The result is 2538 ^ 1598 = 4052. */
xmem int f29(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g29[i][j] = i * 38 + j * 68 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g29[i][j] << 1) - (g29[i][j] >> 2);
         j++;
      }
   }
   return s ^ 1598;
}
struct out30 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out30 o30;
/* The factor 2 keeps this one small: f30(4) goes 12044, 24119, 48296, 96677, 193466, 387071,
   774308, 1548809. */
long f30(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 6020L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 27 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 2 + arr[i];
      i++;
   }
   return acc;
}
struct out31 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out31 o31;
int f31(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 34;
         break;
      case 1:
         t -= 66;
      case 2:
         t = t * 35;
         break;
      case 3:
         continue;
      default:
         t = t - r * 25;
      }
      t++;
   }
   return t;
}
struct out32 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out32 o32;
/* f32(2) is 28 + 79 - 89 = 18. */
int f32(int n)
{
   if (n <= 0)
      return 28;
   if (n & 1)
      return n * 79 + f32(n - 1);
   return f32(n - 1) - 89;
}
struct out33 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out33 o33;
struct rec s33;
/* For n 3 the remainder of 4753 * 600 = 2851800 is 800, and the result is 5628. */
int f33(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s33;
   q = p->v;
   a = n + 94;
   b = a * 49;
   p->a = a;
   p->b = b;
   w = (long)b * 600;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 73;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out34 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out34 o34;
long f34(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 48 + k;
}
struct out35 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out35 o35;
unsigned char g35[3][4];
/* For n 9 the largest entry is 210, so no entry is cut: the sum is 2304, and 2304 ^ 3621 is 1829. */
int f35(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g35[i][j] = i * 51 + j * 33 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g35[i][j] << 1) - (g35[i][j] >> 2);
         j++;
      }
   }
   return s ^ 3621;
}
struct out36 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out36 o36;
/* f36(4) begins 42064 * 6 + 4 = 252388, then 252388 * 6 + 84 = 1514412. */
long f36(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 42064L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 80 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 6 + arr[i];
      i++;
   }
   return acc;
}
struct out37 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out37 o37;
int f37(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 84;
         break;
      case 1:
         t -= 56;
      case 2:
         t = t * 62;
         break;
      case 3:
         continue;
      default:
         t = t - r * 45;
      }
      t++;
   }
   return t;
}
struct out38 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out38 o38;
/* f38(28) is 35 + 196 * 15 - 14 * 18 = 2723. */
int f38(int n)
{
   if (n <= 0)
      return 35;
   if (n & 1)
      return n * 15 + f38(n - 1);
   return f38(n - 1) - 18;
}
struct out39 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out39 o39;
struct rec s39;
int f39(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s39;
   q = p->v;
   a = n + 90;
   b = a * 20;
   p->a = a;
   p->b = b;
   w = (long)b * 2900;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 35;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out40 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out40 o40;
/* 5918071 gives 31 * 50 + 7 = 1557. */
long f40(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 50 + k;
}
struct out41 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out41 o41;
unsigned char g41[3][4];
/* For n 9 the entries stay at 141 or less: 1580 ^ 4508 is 6064. */
int f41(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g41[i][j] = i * 15 + j * 34 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g41[i][j] << 1) - (g41[i][j] >> 2);
         j++;
      }
   }
   return s ^ 4508;
}
struct out42 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out42 o42;
xmem long f42(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 56055L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 18 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 58 + arr[i];
      i++;
   }
   return acc;
}
struct out43 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out43 o43;
/* n 3 starts with remainder 3, so the first pass leaves t at 0; the next gives 0 - 24 + 1 = -23. */
xmem int f43(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 13;
         break;
      case 1:
         t -= 20;
      case 2:
         t = t * 94;
         break;
      case 3:
         continue;
      default:
         t = t - r * 24;
      }
      t++;
   }
   return t;
}
struct out44 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out44 o44;
xmem int f44(int n)
{
   if (n <= 0)
      return 4;
   if (n & 1)
      return n * 87 + f44(n - 1);
   return f44(n - 1) - 30;
}
struct out45 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out45 o45;
struct rec s45;
/* For n 1, w is 6794 * 7300 = 49596200, its remainder is 200, and the sum is 6974. */
xmem int f45(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s45;
   q = p->v;
   a = n + 78;
   b = a * 86;
   p->a = a;
   p->b = b;
   w = (long)b * 7300;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 92;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out46 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out46 o46;
xmem long f46(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 36 + k;
}
struct out47 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out47 o47;
unsigned char g47[3][4];
/* For n 9 the largest entry is 128, and 1443 ^ 432 is 1043. */
xmem int f47(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g47[i][j] = i * 43 + j * 11 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g47[i][j] << 1) - (g47[i][j] >> 2);
         j++;
      }
   }
   return s ^ 432;
}
struct out48 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out48 o48;
long f48(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 14010L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 56 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 16 + arr[i];
      i++;
   }
   return acc;
}
struct out49 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out49 o49;
/* For n 5, t begins 85, 621, 6211, stays there at remainder 3, and then becomes 6211 - 8 + 1 =
   6204. */
int f49(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 84;
         break;
      case 1:
         t -= 23;
      case 2:
         t = t * 10;
         break;
      case 3:
         continue;
      default:
         t = t - r * 2;
      }
      t++;
   }
   return t;
}
struct out50 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out50 o50;
/* f50(80) is 7 + 1600 * 19 - 40 * 50 = 28407. */
int f50(int n)
{
   if (n <= 0)
      return 7;
   if (n & 1)
      return n * 19 + f50(n - 1);
   return f50(n - 1) - 50;
}
struct out51 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out51 o51;
struct rec s51;
int f51(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s51;
   q = p->v;
   a = n + 2;
   b = a * 59;
   p->a = a;
   p->b = b;
   w = (long)b * 6100;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 65;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out52 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out52 o52;
/* 439048 has six digits: 28 * 36 + 6 = 1014. */
long f52(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 36 + k;
}
struct out53 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out53 o53;
unsigned char g53[3][4];
/* For n 9 the last entry is 352, stored as 96. */
int f53(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g53[i][j] = i * 38 + j * 89 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g53[i][j] << 1) - (g53[i][j] >> 2);
         j++;
      }
   }
   return s ^ 6468;
}
struct out54 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out54 o54;
long f54(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 2072L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 32 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 94 + arr[i];
      i++;
   }
   return acc;
}
struct out55 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out55 o55;
int f55(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 47;
         break;
      case 1:
         t -= 16;
      case 2:
         t = t * 17;
         break;
      case 3:
         continue;
      default:
         t = t - r * 52;
      }
      t++;
   }
   return t;
}
struct out56 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out56 o56;
int f56(int n)
{
   if (n <= 0)
      return 59;
   if (n & 1)
      return n * 39 + f56(n - 1);
   return f56(n - 1) - 46;
}
struct out57 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out57 o57;
struct rec s57;
/* For n 5 the product 340 * 1900 = 646000 leaves remainder 0, and the sum is 10 + 340 - 104 + 102
   = 348. */
int f57(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s57;
   q = p->v;
   a = n + 5;
   b = a * 34;
   p->a = a;
   p->b = b;
   w = (long)b * 1900;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 38;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out58 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out58 o58;
long f58(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 58 + k;
}
struct out59 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out59 o59;
unsigned char g59[3][4];
/* For n 7 no entry passes 205: 2232 ^ 2610 is 650. */
int f59(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g59[i][j] = i * 84 + j * 10 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g59[i][j] << 1) - (g59[i][j] >> 2);
         j++;
      }
   }
   return s ^ 2610;
}
struct out60 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out60 o60;
xmem long f60(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 78056L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 34 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 89 + arr[i];
      i++;
   }
   return acc;
}
struct out61 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out61 o61;
xmem int f61(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 27;
         break;
      case 1:
         t -= 5;
      case 2:
         t = t * 50;
         break;
      case 3:
         continue;
      default:
         t = t - r * 93;
      }
      t++;
   }
   return t;
}
struct out62 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out62 o62;
/* f62(21) is 33 + 121 * 51 - 10 * 68 = 5524. */
xmem int f62(int n)
{
   if (n <= 0)
      return 33;
   if (n & 1)
      return n * 51 + f62(n - 1);
   return f62(n - 1) - 68;
}
struct out63 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out63 o63;
struct rec s63;
/* Here v[3] is above zero for n 4: 36 - 33 = 3. The sum is 36 + 936 + 400 + 3 + 101 = 1476. */
xmem int f63(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s63;
   q = p->v;
   a = n + 32;
   b = a * 26;
   p->a = a;
   p->b = b;
   w = (long)b * 3400;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 11;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out64 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out64 o64;
xmem long f64(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 73 + k;
}
struct out65 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out65 o65;
unsigned char g65[3][4];
/* For n 5 the entries run from 5 to 93, and 1034 ^ 7832 is 6802. */
xmem int f65(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g65[i][j] = i * 5 + j * 26 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g65[i][j] << 1) - (g65[i][j] >> 2);
         j++;
      }
   }
   return s ^ 7832;
}
struct out66 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out66 o66;
long f66(int n)
{
   int i;
   long acc;
   int arr[8];
   acc = 56060L;
   for (i = 0; i < 8; i++) {
      arr[i] = i * 30 + n;
   }
   i = 0;
   while (i < 8) {
      acc = acc * 97 + arr[i];
      i++;
   }
   return acc;
}
struct out67 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out67 o67;
int f67(int n)
{
   int r;
   int t;
   t = 0;
   for (r = 0; r < n + 5; r++) {
      switch ((r + n) % 5) {
      case 0:
         t += 82;
         break;
      case 1:
         t -= 11;
      case 2:
         t = t * 92;
         break;
      case 3:
         continue;
      default:
         t = t - r * 93;
      }
      t++;
   }
   return t;
}
struct out68 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out68 o68;
int f68(int n)
{
   if (n <= 0)
      return 93;
   if (n & 1)
      return n * 49 + f68(n - 1);
   return f68(n - 1) - 60;
}
struct out69 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out69 o69;
struct rec s69;
/* For n 8 the remainder of 885 * 7900 = 6991500 is 500, and the sum is 1464. */
int f69(int n)
{
   struct rec *p;
   int j, a, b;
   long w;
   int *q;
   p = &s69;
   q = p->v;
   a = n + 51;
   b = a * 15;
   p->a = a;
   p->b = b;
   w = (long)b * 7900;
   p->c = w;
   for (j = 0; j < 4; j++)
      q[j] = a - j * 48;
   p->tag = 'a' + n % 26;
   w = p->c;
   j = (int)(w % 1000);
   return p->a + p->b + j + p->v[3] + p->tag;
}
struct out70 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out70 o70;
/* 2989368 gives 45 * 44 + 7 = 1987. */
long f70(long x)
{
   long r;
   int k;
   r = 0;
   k = 0;
   do {
      r += x % 10;
      x /= 10;
      k++;
   } while (x != 0);
   return r * 44 + k;
}
struct out71 {
   char name[4];
   int count;
   long value;
   struct rec *link;
};
struct out71 o71;
unsigned char g71[3][4];
/* For n 8 only the last entry is cut, from 271 to 15; 2486 ^ 192 is 2422. */
int f71(int n)
{
   int i, j, s;
   for (i = 0; i < 3; i++)
      for (j = 0; j < 4; j++)
         g71[i][j] = i * 70 + j * 41 + n;
   s = 0;
   for (i = 0; i < 3; i++) {
      j = 0;
      while (1) {
         if (j == 4)
            break;
         s = s + (g71[i][j] << 1) - (g71[i][j] >> 2);
         j++;
      }
   }
   return s ^ 192;
}
/* Calls f0 to f24 in order, each with a fixed argument, so the lines come out with labels 0 to 24.
   A function's label, structure and call share one number, and a change to an argument or constant
   changes the printed line. */
void run0()
{
   o0.value = f0(9);
   show(0, o0.value);
   /* The assignment widens an int result to long with its sign kept; show then prints the stored
      value. */
   o1.value = f1(5);
   show(1, o1.value);
   o2.value = f2(64);
   show(2, o2.value);
   o3.value = f3(2);
   show(3, o3.value);
   o4.value = f4(3530210L);
   show(4, o4.value);
   o5.value = f5(3);
   show(5, o5.value);
   o6.value = f6(5);
   show(6, o6.value);
   o7.value = f7(2);
   show(7, o7.value);
   o8.value = f8(17);
   show(8, o8.value);
   o9.value = f9(8);
   show(9, o9.value);
   o10.value = f10(7914168L);
   show(10, o10.value);
   o11.value = f11(6);
   show(11, o11.value);
   o12.value = f12(9);
   show(12, o12.value);
   o13.value = f13(4);
   show(13, o13.value);
   o14.value = f14(36);
   show(14, o14.value);
   o15.value = f15(2);
   show(15, o15.value);
   o16.value = f16(522192L);
   show(16, o16.value);
   o17.value = f17(7);
   show(17, o17.value);
   o18.value = f18(7);
   show(18, o18.value);
   o19.value = f19(7);
   show(19, o19.value);
   o20.value = f20(42);
   show(20, o20.value);
   o21.value = f21(8);
   show(21, o21.value);
   o22.value = f22(1074100L);
   show(22, o22.value);
   o23.value = f23(7);
   show(23, o23.value);
   o24.value = f24(6);
   show(24, o24.value);
}
/* Carries on with f25 to f49. No function reads what another one stored, so the order of the calls
   settles only the order of the lines. */
void run1()
{
   o25.value = f25(9);
   show(25, o25.value);
   o26.value = f26(81);
   show(26, o26.value);
   o27.value = f27(1);
   show(27, o27.value);
   o28.value = f28(2641045L);
   show(28, o28.value);
   o29.value = f29(2);
   show(29, o29.value);
   o30.value = f30(4);
   show(30, o30.value);
   o31.value = f31(4);
   show(31, o31.value);
   o32.value = f32(49);
   show(32, o32.value);
   o33.value = f33(3);
   show(33, o33.value);
   o34.value = f34(6784216L);
   show(34, o34.value);
   o35.value = f35(9);
   show(35, o35.value);
   o36.value = f36(4);
   show(36, o36.value);
   o37.value = f37(2);
   show(37, o37.value);
   o38.value = f38(28);
   show(38, o38.value);
   o39.value = f39(8);
   show(39, o39.value);
   o40.value = f40(5918071L);
   show(40, o40.value);
   o41.value = f41(9);
   show(41, o41.value);
   o42.value = f42(4);
   show(42, o42.value);
   o43.value = f43(3);
   show(43, o43.value);
   o44.value = f44(90);
   show(44, o44.value);
   o45.value = f45(1);
   show(45, o45.value);
   o46.value = f46(7554488L);
   show(46, o46.value);
   o47.value = f47(9);
   show(47, o47.value);
   o48.value = f48(1);
   show(48, o48.value);
   o49.value = f49(5);
   show(49, o49.value);
}
/* Prints the last 22 results, f50 to f71. */
void run2()
{
   o50.value = f50(80);
   show(50, o50.value);
   o51.value = f51(9);
   show(51, o51.value);
   o52.value = f52(439048L);
   show(52, o52.value);
   o53.value = f53(9);
   show(53, o53.value);
   o54.value = f54(1);
   show(54, o54.value);
   o55.value = f55(7);
   show(55, o55.value);
   o56.value = f56(100);
   show(56, o56.value);
   o57.value = f57(5);
   show(57, o57.value);
   o58.value = f58(2969076L);
   show(58, o58.value);
   o59.value = f59(7);
   show(59, o59.value);
   o60.value = f60(7);
   show(60, o60.value);
   o61.value = f61(8);
   show(61, o61.value);
   o62.value = f62(21);
   show(62, o62.value);
   o63.value = f63(4);
   show(63, o63.value);
   o64.value = f64(1360086L);
   show(64, o64.value);
   o65.value = f65(5);
   show(65, o65.value);
   o66.value = f66(2);
   show(66, o66.value);
   o67.value = f67(3);
   show(67, o67.value);
   o68.value = f68(94);
   show(68, o68.value);
   o69.value = f69(8);
   show(69, o69.value);
   o70.value = f70(2989368L);
   show(70, o70.value);
   o71.value = f71(8);
   show(71, o71.value);
}
/* The three runs together print 72 lines, labelled 0 to 71 in rising order. */
main()
{
   run0();
   run1();
   run2();
}
