/* The Z180 accepts the retn form of an interrupt function: the exit
   routine of that kind is pushed on entry. */
int count;
nodebug interrupt retn void nmi() { count = 0; }
