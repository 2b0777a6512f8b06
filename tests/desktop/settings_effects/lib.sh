# What every group of the option table shares: the programs the probes
# build, the two stores, and the probes that run the desktop program or the
# stage tool and print what a row compares. Sourced by run.sh in the work
# folder, with vek, vekstage, source, work and key set.

# ---- the programs the probes build (in the work folder)
cat > strings.c <<'C'
char *a, *b;
main()
{
   a = "same";
   b = "same";
   printf("%d\n", a == b);
}
C
cat > plain.c <<'C'
int n;
xmem int twice(int v) { return v + v; }
main()
{
   int i;
   for (i = 0; i < 3; i++) n = twice(n + i);
   printf("%d\n", n);
}
C
cat > errors.c <<'C'
main()
{
   int a;
   a = b1;
   a = b2;
   a = b3;
   a = b4;
   a = b5;
}
C
cat > protos.c <<'C'
int f1(int a);
int f2(int a);
int f3(int a);
int f4(int a);
main()
{
}
C
# The macros the project's debugger options and In RAM define.
cat > macros.c <<'C'
int v[6];
main()
{
   v[0] = _DK_ENABLE_BREAKPOINTS_;
   v[1] = _DK_ENABLE_ASMSINGLESTEP_;
   v[2] = _DK_ENABLE_WATCHEXPRESSIONS_;
   v[3] = _DK_MAX_BREAKPOINTS_;
   v[4] = _DK_MAX_WATCHES_;
#ifdef _RAM_
   v[5] = 1;
#endif
}
C
printf 'int g;\nmain()\n{\n   g = GOOD;\n}\n' > defines.c
# A long value put into a char: a demotion warning.
printf 'main()\n{\n   static char c;\n   static long l;\n   l = 70000;\n   c = l;\n   c = l;\n   c = l;\n   c = l;\n}\n' > warn.c
# A call that its prototype does not allow.
printf 'int f(int a);\nint f(int a) { return a; }\nmain()\n{\n   f(1, 2);\n}\n' > proto.c
# ESC [ 1 m, a line longer than a narrow window, and what stdin gives.
cat > stdio.c <<'C'
main()
{
   int c;
   printf("\x1b[1mbold\x1b[0m 0123456789012345678901234567890123456789\n");
   c = getchar();
   printf("got %d\n", c);
}
C
echo 'A' > VK.IN
cat > sc.lib <<'LIB'
/*** BeginHeader sc_ */
int sc_();
/*** EndHeader */
int sc_()
{
   int x;
   x = 4;
   return x;
}
LIB
cat > sc.c <<'C'
#use sc.lib
int r;
main()
{
   r = sc_();
}
C
cp "$source/target/Lib.dir" own.dir
echo sc.lib >> own.dir
cp own.dir missing.dir
echo nothere.lib >> missing.dir

fail() {
  echo "$1"
  [ $# -lt 2 ] || cat "$2"
  exit 1
}

# ---- the stores
# The settings file: the row's value over a base that makes images
# repeatable (no time stamp) and picks the processor of compiles, unless the
# row is that option. Each section is written once (a section is read where
# it first stands).
write_reg() {  # SECTION KEY VALUE
  {
    if [ -n "$2" ]; then printf '%s\t"%s"=%s\n' "$1" "$2" "$3"; fi
    [ "$2" = "Include Time Stamp" ] || printf 'Quillon Compiler\t"Include Time Stamp"=dword:00000000\n'
    [ "$cpu" != z180 ] || [ "$2" = "Assume Quendle CPU" ] || printf 'Quillon\t"Assume Quendle CPU"=dword:00000000\n'
  } | regkey=$key awk -F'\t' '
      !($1 in lines) { order[++n] = $1; lines[$1] = "" }
      { lines[$1] = lines[$1] $2 "\n" }
      END { for (i = 1; i <= n; i++) printf "[%s\\%s]\n%s", ENVIRON["regkey"], order[i], lines[order[i]] }' > run/vek.reg
}
write_vkp() {  # SECTION KEY VALUE
  : > run/p.vkp
  if [ -n "$2" ]; then printf '[%s]\n%s=%s\n' "$1" "$2" "$3" > run/p.vkp; fi
}
# ---- the probes: each prints what the row compares
desktop() {  # [may-fail]: runs run/script.vks over run/'s settings and project in run/
  (cd run && "$vek" --platform offscreen --settings "$work/run/vek.reg" p.vkp --script script.vks > out.txt 2>&1) ||
    [ "${1:-}" = may-fail ] || fail "the desktop's script failed:" run/out.txt
}
# Compile to File in the desktop; bin names the image written.
desktop_image() {  # PROGRAM
  # A box at the end (a program for RAM) keeps the window open: the image counts.
  printf 'open %s\ncommand Compile/Compile to File\nwait-idle\nquit\n' "$1" > run/script.vks
  desktop may-fail
  base=run/$(basename "$1" .c)
  bin=$(ls "$base".bin "$base".BIN 2>/dev/null | head -1)
  [ -n "$bin" ] || fail "no image was written:" run/out.txt
}
# Each probe_d_NAME (desktop) and probe_s_NAME (stage tool) takes the row's
# program, copied into run/, and prints what the row compares.
probe_d_bin() {
  desktop_image "$1"
  md5sum < "$bin"
  rm -f "$bin"
}
probe_d_stable() {  # two compiles two seconds apart: the same bytes or not
  desktop_image "$1"
  cp "$bin" run/first.bin
  sleep 2
  desktop may-fail
  cmp -s "$bin" run/first.bin && echo same || echo differs
  rm -f "$bin"
}
probe_d_messages() {
  # No diagnostic: no message window.
  printf 'open %s\ncommand Compile/Compile to File\nprint-window messages\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep -E 'error|warning|text:|no such window' run/out.txt || true
}
probe_d_run() {
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\nwait-stop\nprint-window output\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  desktop
  grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
}
probe_d_shot() {
  # The editor with a selection, and the messages of a compile.
  printf 'open %s\nkey Ctrl+Home\nkey Shift+Down\ncommand Compile/Compile to File\ncommand Window/Tile Horizontal\nscreenshot shot.png\nquit\n' "$1" > run/script.vks
  desktop
  md5sum < run/shot.png
}
probe_d_stdio() {
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\nstdin B\\n\nwait-stop\nprint-window stdio\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  cp VK.IN run/
  desktop
  grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
  [ ! -e run/VK.OUT ] || echo "VK.OUT written"
}
probe_d_boxes() {
  # The boxes of the start (on standard error) and of the compile (answered).
  printf 'open %s\ncommand Compile/Compile to File\nanswer ok\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep 'vek: \[\|  text: ' run/out.txt || true
  base=run/$(basename "$1" .c)
  if [ -e "$base".bin ] || [ -e "$base".BIN ]; then echo "image"; else echo "no image"; fi
  rm -f "$base".bin "$base".BIN
}
stage_project() {  # the stage tool's project switch, run in run/ when it has a project
  [ ! -s p.vkp ] || echo "--project p.vkp"
}
probe_s_bin() {
  # shellcheck disable=SC2046
  (cd run && "$vekstage" compile --cpu "$cpu" --no-cache --epoch 0 $(stage_project) --out out "$1" > out.txt 2>&1) || true
  md5sum < "run/out/$(basename "$1" .c).BIN" 2>/dev/null || echo none
  rm -rf run/out
}
probe_s_messages() {
  # shellcheck disable=SC2046
  (cd run && "$vekstage" compile --cpu "$cpu" --no-cache --epoch 0 $(stage_project) --out out "$1" > out.txt 2>&1) || echo "status $?"
  grep -v '^ \|^root\|^xmem\|^stack\|^lines\|^time\|^xdata' run/out.txt || true
  ls run/out/*.BIN 2>/dev/null | sed 's|^run/||' || echo "no image"
  rm -rf run/out
}
probe_s_boxes() { probe_s_messages "$@"; }
probe_s_run() {
  # shellcheck disable=SC2046
  (cd run && "$vekstage" exec --cpu "$cpu" --no-cache $(stage_project) "$1" 2>&1) || true
}
