/* A cofunction has no address that a call through a pointer could use: taking
   it is refused by name, as a value, with '&', as an argument and as an
   initialiser; called from a waitfordone it runs. */
cofunc int cf() { return 7; }
scofunc int sf() { return 8; }
int (*fp)();
int (* const gp)() = cf;
int take(int (*p)()) { return 0; }
main()
{
   int r;
   fp = cf;
   fp = &sf;
   r = take(cf);
   costate { waitfordone { r = cf(); } printf("%d\n", r); }
}
