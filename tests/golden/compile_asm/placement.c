/* Function placement: the bouncer in root for an xmem function, the
   placement of the first declaration holding for the definition, a
   contrary word refused (the first placement stays), an interrupt
   function kept in root. */
int count;
nodebug xmem int far(int a, int b) { return a + b; }
xmem int declared(int a);
nodebug int declared(int a) { return a; }
root int inroot(void);
nodebug int inroot(void) { return 1; }
xmem int toxmem(void);
nodebug root int toxmem(void) { return 2; }
root int toroot(void);
nodebug xmem int toroot(void) { return 3; }
nodebug xmem interrupt void fast() { count = 1; }
