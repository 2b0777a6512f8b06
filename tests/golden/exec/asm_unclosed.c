// An #asm block the program never closes is reported at its #asm line, and
// the libraries compiled after the program are read as C, not as assembly.
void main() {
  printf("never run\n");
}

#asm
  ld hl,1
