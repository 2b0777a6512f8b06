/* A faulty statement is reported once, at its fault; the rest of it up to its
   ';' is passed over and the next statement compiles. */
int dkPutc();
int total;
nodebug void add(long v) { total = total + (int)v; }
nodebug int faults(long v) {
  add(v) );
  add(v) junk;
  total = nowhere + -v;
  total = (total + 1;
  )
  add(v) ) ; total = 2;
  total = 3
  total = 4;
  do total++; while (total < nowhere);
  if (total == nowhere) total = 5;
  while (total != nowhere + 1) break;
  for (total = 0; total < 3; total++) continue 1;
  switch (nowhere * 2) { default: break; }
  goto 7;
  dkPutc('0' + (int)(v % 10));
  return total );
}
nodebug void after() { total = 6; }
