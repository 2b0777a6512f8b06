/* Root functions whose code runs past the end of a small origin go on in the
   origin that follows it, through a jump from where their code stopped: the
   following origin lies below the small one, so that code running on past
   its end would never reach it. The second function starts in the small
   origin again, behind the first one's entry, and goes on where the first
   function's code ended in the following origin. The Z180 has no root code
   origins: there the functions lie in root code like any other. */
#if TARGETCPU != Z180
#rcodorg tiny 0x00 0x5800 0x20
#rcodorg more 0x00 0x5000 0x400 follows tiny
#rcodorg tiny resume
#endif

root int mix(int a) {
   int s, t;
   s = a;
   t = 1;
   s = s + 3;
   t = t + s;
   s = s * 2;
   t = t ^ 5;
   s = s - t;
   t = t + s / 3;
   s = s + t % 7;
   t = t * 3;
   s = s + 11;
   t = t - s;
   s = s ^ 0x55;
   t = t + 100;
   s = s + t / 4;
   t = t % 97;
   s = s * 3;
   t = t + s % 13;
   s = s - 250;
   t = t << 2;
   s = s + (t >> 3);
   t = t - 7;
   s = s | 0x100;
   t = t + s / 9;
   s = s - t;
   t = t & 0x3FF;
   s = s + t;
   t = t + 1;
   s = s * 2 - t;
   return s;
}

#if TARGETCPU != Z180
#rcodorg tiny resume
#endif

root nodebug int triangle(int n) {
   int i, s;
   s = 0;
   for (i = 1; i <= n; i++) s = s + i;
   return s;
}

#if TARGETCPU != Z180
#rcodorg rootcode resume
#endif

main() {
   printf("%d %d\n", mix(3), mix(-40));
   printf("%d %d\n", triangle(10), triangle(100));
}
