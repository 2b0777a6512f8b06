#!/bin/sh
# The desktop program's commands and windows through scripts, on the
# offscreen platform (under a virtual X server with MODE xvfb, for the
# pictures in WORKDIR/screens):
#   desktop_commands.sh VEK SOURCE_DIR WORKDIR [offscreen|xvfb]
# the message window's lines and Next/Previous Message, Save Options, the
# boxes of files that cannot be kept as they are (answered, status 0), the
# debugger's windows and commands against the simulated board, the help
# pages through a BROWSER stub, and one editor per file over restarts.
set -eu
vek=$1 source=$2 work=$3 mode=${4:-offscreen}
rm -rf "$work" && mkdir -p "$work/screens" && cd "$work"

run() {
  script=$1
  shift
  if [ "$mode" = xvfb ]; then
    xvfb-run -a -s '-screen 0 1280x1024x24' "$vek" --platform xcb --settings "$work/settings/vek.reg" \
      --script "$script" "$@"
  else
    "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script "$script" "$@"
  fi
}
fail() {
  echo "$1"
  exit 1
}
# The text of a numbered message of the English language module.
message() {
  awk -F '\t' -v number="$1" '$1 == number { print $4 }' "$source"/resources/english/*.msg
}

# ---- messages: each error with its file, line, column and kind; the next
# and previous message put the editor's caret on their lines.
cat > errs.c <<'C'
main()
{
   int a;
   a = b;
   a = 1;
   a = c;
}
C
cat > messages.vks <<'VKS'
open errs.c
command Compile/Compile
print-window messages
command Edit/Next Message
expect-status line Line 6
command Edit/Next Message
expect-status line Line 4
command Edit/Previous Message
expect-status line Line 6
command Window/Tile Horizontal
screenshot screens/message-window.png
command Options/Save Options
VKS
# Save Options writes the compiler parameter file: the one in the working
# folder, never one beside the program, which every other test would read.
cat > vek.cfg <<'CFG'
error = 1
index = 1
ptr   = 1
stack = 0
size  = 0
warn  = 2
lit   = 15000
mac   = 0
sym   = 4000
ustk  = 800
astk  = d0
heap  = 0
free  = 0
logr  = 2
logx  = e
logxs = 600
logrs = a00
roms  = 2
rome  = f
romx  = b
romg  = 0
ramcfg= 1
rams  = 80
rame  = a0
ramx  = c
ramg  = 0
romc  = 0
tcprot= 1
tcdmtn= 1
tcptr = 1
cchexf= 0
ccsvrm= 0
CFG
run messages.vks > messages.txt
[ -e "$(dirname "$vek")/vek.cfg" ] && fail "Save Options wrote a parameter file beside the program"
grep -q '^errs.c:4:9: error [0-9]*: .*b' messages.txt || fail "no line, column and kind for b"
grep -q '^errs.c:6:9: error [0-9]*: .*c' messages.txt || fail "no line, column and kind for c"
# Save Options wrote the open message window's placement.
sed -n '/Quillon Message Window\]/,/^\[/p' settings/vek.reg | grep -q '^"Open"=dword:00000001' \
  || fail "Save Options did not write the message window's placement"

# ---- files that open with a box: a NUL byte, 10,001 lines; each box is
# answered by the next line and the script ends with status 0.
printf 'int a;\000int b;\n' > nul.c
awk 'BEGIN { for (i = 1; i <= 10001; i++) print "// " i }' > lines10001.c
awk 'BEGIN { for (i = 1; i <= 10000; i++) print "// " i }' > lines10000.c
awk 'BEGIN { for (i = 1; i <= 10000; i++) printf "%s// %d", (i > 1 ? "\n" : ""), i }' > lines10000-open.c
cat > boxes.vks <<'VKS'
open nul.c
answer ok
open lines10001.c
answer ok
# A final line end begins one more (empty) line: 10,000 lines and their
# line end are one too many, without it they open.
open lines10000.c
answer ok
open lines10000-open.c
print-window editor nul.c
VKS
run boxes.vks > boxes.txt || fail "the boxes' script failed"
[ "$(grep -c 'text: A text holds at most 10000 lines.' boxes.txt)" = 2 ] || fail "two files hold too many lines"
grep -q 'text: Line 1 ends with' boxes.txt || fail "no box for the NUL byte"
grep -q '^int b;$' boxes.txt || fail "the text after the NUL byte is lost"

# ---- the debugger against the simulated board: the BIOS reloaded alone, a
# breakpoint of the second kind, the register window after three steps, the
# register change dialog refusing a value above FFFF, Disassemble at with
# its history, the interrupt priority's bits, and the stdio window opened by
# the program's first output.
cp "$source/examples/primes.c" .
cat > debug.vks <<VKS
open primes.c
command Compile/Reload BIOS
expect-status message $(message 4002)
command Compile/Compile
expect-stop primes.c:20
# The caret to line 22 through the first kind's breakpoint, taken away again.
break primes.c:22
command Run/Toggle Breakpoint
command Run/Toggle RST 20 Breakpoint
command Run/Run (Checked)
wait-stop
expect-stop primes.c:22
command Inspect/Register Window
command Run/Source Step Over
command Run/Source Step Over
command Run/Source Step Over
expect-stop primes.c:21
print-window registers
command Inspect/Stack Window
command Window/Tile Vertical
screenshot screens/debug-after-three-steps.png
# The stack window closed, the register window is the active one again. DE:
# the fourth line above the newest listing's end.
command Inspect/Stack Window
key Ctrl+End
key Up
key Up
key Up
key Up
key Home
key Return
answer id109=100000000 ok
screenshot screens/register-value-too-large.png
answer ok
screenshot screens/register-dialog-kept-open.png
answer id109=1234 ok
print-window registers
command Inspect/Disassemble at...
answer id101=nowhere ok
answer ok
answer id101=E000 ok
print-window assembly
command Inspect/Disassemble at...
answer id101=0:1000 ok
command Inspect/Disassemble at...
screenshot screens/disassemble-at-closed.png
# The history list open over the dialog, then closed again.
key F4
screenshot screens/disassemble-at.png
key Escape
answer cancel
print-window assembly
# The stop shows IP=0c: its two low bits set, and cleared again.
command Run/Interrupt Priority
expect-status priority IP=0f
command Run/Interrupt Priority
expect-status priority IP=0c
# No stdio window is open: the program's first output opens it.
command Run/Remove All Breakpoints
command Run/Run (Checked)
wait-stop
print-window output
VKS
run debug.vks > debug.txt || { cat debug.txt; fail "the debugger's script failed"; }
# The register window's newest listing is the third step's stop (the window
# follows each stop), and DE took the value the dialog took after it refused
# one of nine digits.
sed -n '/^Line /p' debug.txt | head -4 | tail -1 | grep -q '^Line 21, ' || fail "the register window's fourth listing is not the third stop's"
grep -qxF "  text: $(message 2084)" debug.txt || fail "a value above FFFF was taken"
grep -q '^DE  1234  ' debug.txt || fail "DE did not take 1234"
# Disassemble at: a text that is no address refused, E000 shown from DEF0,
# the history newest first.
grep -qxF "  text: $(message 900)" debug.txt || fail "no box for a text that is no address"
grep -q '^  id101=0:1000$' debug.txt || fail "the dialog did not start with the last text"
grep -q '^ *def0 ' debug.txt || fail "E000 is not shown from DEF0"
grep -q '^ *1000 ' debug.txt || fail "the code at 0:1000 is not shown"
cmp -s screens/disassemble-at-closed.png screens/disassemble-at.png && fail "the history list did not open"
# The program's output opened the stdio window by itself.
grep -q '^15$' debug.txt || fail "the program's output is not in the stdio window"

# ---- help: the guide's pages through the BROWSER stub (a missing page's box
# is the unit tests' part); the Help of the function lookup and of the
# browser (Help/Functions) opens the function's entry.
cat > browser.sh <<STUB
#!/bin/sh
echo "\$@" >> "$work/opened.txt"
STUB
chmod +x browser.sh
cat > help.vks <<'VKS'
command Help/Contents
command Help/Keywords
command Help/Instruction Help
lookup printf
click id123
command Help/Functions
click id123
answer cancel
VKS
BROWSER="$work/browser.sh" run help.vks > help.txt || { cat help.txt; fail "the help script failed"; }
for _ in $(seq 1 50); do
  [ "$(wc -l < opened.txt 2>/dev/null || echo 0)" -ge 5 ] && break
  sleep 0.1
done
docs="$(dirname "$vek")/docs"
chosen=$(sed -n 's/^  id102=\([^ ]*\) in .*/\1/p' help.txt)
[ -n "$chosen" ] || fail "the browser showed no function"
# Each page opens in a browser process of its own: compared in any order.
[ "$(sort opened.txt)" = "$(printf '%s\n' "$docs/index.html" "$docs/keywords.html" "$docs/instructions-quendle.html" \
  "file://$docs/functions.html#printf" "file://$docs/functions.html#$chosen" | sort)" ] ||
  fail "the browser got \"$(cat opened.txt)\""
for page in index keywords instructions-quendle functions; do
  [ -s "$docs/$page.html" ] || fail "the guide has no $page.html"
done
for function in printf "$chosen"; do
  grep -q "id=\"$function\"" "$docs/functions.html" || fail "the functions' page has no entry for $function"
done

# ---- a file of the command line that the project reopens is open once.
cat > quit.vks <<'VKS'
quit
VKS
for _ in 1 2 3; do run quit.vks "$work/errs.c" > /dev/null; done
[ "$(grep -c 'errs.c' settings/default.vkp)" = 1 ] || { cat settings/default.vkp; fail "errs.c is open more than once"; }
