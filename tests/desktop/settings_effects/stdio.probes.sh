# The stdio window's programs and probes: keys typed into the window, the
# program's input file and the window's picture.
# shellcheck shell=sh disable=SC1091,SC2154  # tables: set by run.sh
. "$tables/section_lines.sh"

# A heading, then the code of every key the program reads up to Enter.
cat > keys.c <<'C'
main()
{
   int c;
   printf("keys:\n");
   while ((c = getchar()) != 13 && c != 10)
      printf("%d ", c);
   printf("end\n");
}
C
# Another input file beside VK.IN ("A").
echo 'C' > OTHER.IN

# Runs the program (stopped at main after its compile) with the script lines
# BEFORE (\n between them), waits for its end, prints the stdio window and
# carries out the lines AFTER.
stdio_run() {  # PROGRAM BEFORE [AFTER]
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\n%bwait-stop\nprint-window stdio\n%b' \
    "$1" "$2" "${3:-}" > run/script.vks
  printf 'command Run/Stop Debugging\nquit\n' >> run/script.vks
  desktop
  grep -v '^dialog\|^  \|^vek: \|XDG_RUNTIME_DIR\|propagateSizeHints' run/out.txt || true
}
# Keys typed into the stdio window as a person types them: a letter, the Up
# and Left arrows, Enter.
probe_d_keys() {
  stdio_run "$1" 'stdin x\nkey Up\nkey Left\nstdin \\n\n'
}
# The same keys, and a picture of the window.
probe_d_keys_shot() {
  stdio_run "$1" 'stdin x\nkey Up\nkey Left\nstdin \\n\n' 'screenshot shot.png\n' > /dev/null
  md5sum < run/shot.png
}
# The program's input from its input file, which "Input From File" turns on
# (each key typed makes the board ask: a byte of the file answers in its
# place, its letter and its line end).
probe_d_input() {
  put_reg "Quillon Stdio Window" "Input From File" dword:00000001
  cp VK.IN OTHER.IN run/
  stdio_run "$1" 'stdin xy\n'
}
# A program that only prints.
printf 'main()\n{\n   printf("out %%d\\n", 42);\n}\n' > prints.c
# The stdio log: the program run with logging on (unless the row sets it)
# over logs left by an earlier run; the window as the run leaves it (the
# script fails with "no such window" when nothing opened it) and the two logs.
probe_d_log() {
  put_vkp "Output File" "Log STDIO" 1
  echo old > run/VK.OUT
  echo old > run/OTHER.OUT
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\nwait-stop\nprint-window stdio\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep -v '^dialog\|^  \|^vek: \|XDG_RUNTIME_DIR\|propagateSizeHints' run/out.txt || true
  for log in VK.OUT OTHER.OUT; do
    echo "$log:"
    cat "run/$log"
  done
}
