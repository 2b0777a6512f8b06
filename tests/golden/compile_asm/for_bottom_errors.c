/* Faults in the head of a for loop without debug code are reported once,
   where they stand, though the condition and the increment are compiled a
   second time after the body; the compile goes on after the loop. */
int i, n;
nodebug void heads() {
  for (i = 0; i < nothing; i++) n++;
  for (i = 0; i < n; i = i + missing) n++;
  for (i = 0; i <
       n + ; i++) n++;
  for (i = 0; i < n; i++) { n = undefined; }
  n = 1;
}
nodebug void after() { }
