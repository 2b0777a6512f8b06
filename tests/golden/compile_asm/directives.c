/* Directives around functions: #memmap choosing where code goes (root,
   xmem, anymem with its count), pushed and popped, and #use inside a
   function. */
#memmap xmem
nodebug int inxmem() { return 1; }
#memmap root
nodebug int inroot() { return 2; }
#memmap push anymem 0x7000
nodebug int byroom() { return 3; }
#memmap pop
nodebug int again() {
#use "missing.lib"
  return 4;
}
