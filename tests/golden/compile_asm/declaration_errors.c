/* Declaration and definition errors, one a line, each where the compiler
   stands; the declaration after each compiles. */
int counter;
extern char dims[0x8000];
int after_dims;
extern char total[200][200];
int after_total;
enum e5 { K1 = 1.5, K2 = 0xFFFF, K3 };
int after_enum = K3;
char *pv = "x";
int (*)(), named;
xdata xl { 1.5, counter };
int after_xdata;
int f5(a) junk;
int f6(a) int a; { return a; }
cofunc int cf(a) int a; { return a; }
nodebug int f7(int a) counter = 1;
nodebug int f8(int a);
nodebug int noname(int) { return 1; }
nodebug void locals() {
  register long rl;
  int ai = (1, 2), bi = "a,;", ci;
  bi = ci;
}
nodebug void asmback() {
#asm
  nop
#rcodorg low 0x00 0x0000 0x100 apply
#endasm
}
int last;
