/* Errors of switch statements, loops and message directives, each at its
   place; the compile goes on after each but the last. */
int pick;
nodebug void switches() {
  switch (pick) {
  case 1: break;
  case 1: break;
  case 5L: pick = 5;
  case 0x10000: break;
  default: break;
  default: break;
  }
  switch (pick) {
  case 2: continue;
  }
  while (pick) {
    switch (pick) {
    case 3: continue;
    }
  }
  pick = missing + 1;
}
nodebug void deep() {
  while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1)
  while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1) while (1) ;
}
#warnt "check me" and not this
int between;
#warns   serious words
int between2;
#error "stop here"
nodebug void after() { pick = 2; }
#fatal "stop"
nodebug void never() { }
