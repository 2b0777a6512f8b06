# The build group's own probes. Sourced by run.sh in the work folder after
# lib.sh.

# F9 pressed in the editor: the program compiled into the simulated board;
# the boxes it shows (answered) and whether it stopped at its start.
probe_d_f9boxes() {
  printf 'open %s\nkey F9\nanswer ok\nwait-stop\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep 'vek: \[\|  text: \|script.vks:' run/out.txt || echo "no box; stopped at its start"
}

# sc.c under another name: no project of its own names a library directory.
cp sc.c usesc.c
# Twelve demotion warnings.
{
  printf 'main()\n{\n   static char c;\n   static long l;\n   l = 70000;\n'
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do printf '   c = l;\n'; done
  printf '}\n'
} > manywarn.c
