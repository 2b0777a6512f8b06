/* C statements on assembly lines: inside a function they read and write
   its parameters, locals and globals and call functions, around real
   instructions; several statements after a '$'; and a top-level block. */
int dkPutc();
int total;
int hits;

void putn(int n) {
   if (n < 0) { dkPutc('-'); n = -n; }
   if (n >= 10) putn(n / 10);
   dkPutc('0' + n % 10);
}
int twice(int v) { return v + v; }
void hit() { hits++; }

int mix(int a, int b) {
   int t, u;
   t = 0;
#asm
        ld hl, 5
        c t = a * 10 + b;
        c u = twice(t); total = u + 1;
        nop $ c if (a > b) hit(); else { hit(); hit(); }
        c for (u = 0; u < 3; u++) total += a;
#endasm
   return t;
}

/* A routine in a top-level block: only global names there. */
#asm
bump::
        c total = total + 1000;
        ret
#endasm

void counted() {
#asm
        call bump
        c hits = hits + 100;
        ld hl, (hits)
        inc hl
        ld (hits), hl
#endasm
}

main()
{
   putn(mix(4, 7)); dkPutc(' ');
   putn(total); dkPutc(' ');
   putn(hits); dkPutc(' ');
   putn(mix(9, 2)); dkPutc(' ');
   putn(total); dkPutc(' ');
   putn(hits); dkPutc(' ');
   counted();
   putn(hits); dkPutc(' ');
   putn(total); dkPutc('\n');
}
