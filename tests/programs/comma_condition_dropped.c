/* A comma expression used as a condition: the flags of a comparison whose
   value the comma drops say nothing of the element that follows it. */
static float sf; float gf; long gl; unsigned mu; int gi, gj, k, m;
main()
{
   int s;
   for (s = 0; s < 4; s++) {
      mu = s & 1 ? 9u : 3u; gi = s & 2 ? 0 : 3; gj = s;
      sf = s & 1 ? 2.0 : 0.0; gf = 0.5; gl = s & 2 ? 65536L : 0L;
      k = 0; if ((mu > 5, sf)) k = 1; printf("a %d %d\n", s, k);
      k = 0; if ((mu > 65536UL, gi)) k = 1; printf("b %d %d\n", s, k);
      k = 0; if ((gf == 3.0, gl)) k = 1; printf("c %d %d\n", s, k);
      k = 0; if (!(gi == 3, gj)) k = 1; printf("d %d %d\n", s, k);
      k = (mu < 5, gl) ? 5 : 6; printf("e %d %d\n", s, k);
      k = 0; if ((gi != 0, sf) && gj) k = 1; printf("f %d %d\n", s, k);
      k = 0; if ((gi < 0, gj) || (mu == 3, gl)) k = 1; printf("g %d %d\n", s, k);
      k = 0; m = gj; while ((gi > 1, m)) { m--; k++; } printf("h %d %d\n", s, k);
      k = 0; for (m = 0; (mu > 4, m < gj); m++) k++; printf("i %d %d\n", s, k);
      k = 0; m = 0; do { k++; } while ((gi == 3, m++ < gj)); printf("j %d %d\n", s, k);
      k = 0; if ((gj++, gi > 1, gj)) k = 1; printf("k %d %d %d\n", s, k, gj);
   }
}
