#!/bin/sh
# What each stored option changes, from where it is kept to what it acts on:
# one row per option of the settings file (reg) and the project file (vkp)
# with two values and the probe that shows their difference (an image's
# bytes, the compiler's messages, the program's output, a window's picture),
# run in the desktop program by script and, for what the stage tool reads
# too, in the stage tool. A row fails when its two values give the same
# result. Every option the two files hold, as the desktop program writes
# them, has a row, or a line that says why it acts on nothing these programs
# can show here (a board's serial lines), or what would show it where it has
# no row yet. With ROW_FILTER only the rows whose key holds it run.
#   settings_effects.sh VEK VEKSTAGE SOURCE_DIR WORK_DIR [ROW_FILTER]
set -eu
vek=$1 vekstage=$2 source=$3 work=$4 only=${5:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work"
work=$(pwd -P)
export VEK_NO_CACHE=1
key='Software\Ternwick\VEK\Quendle\7.25P'

# ---- the programs the probes build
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
# repeatable (no time stamp) unless the row is that option.
write_reg() {  # SECTION KEY VALUE (a section is read where it first stands)
  {
    if [ -n "$2" ]; then printf '[%s\\%s]\n"%s"=%s\n' "$key" "$1" "$2" "$3"; fi
    if [ "$2" != "Include Time Stamp" ]; then
      [ "$1" = "Quillon Compiler" ] || printf '[%s\\Quillon Compiler]\n' "$key"
      printf '"Include Time Stamp"=dword:00000000\n'
    fi
  } > run/vek.reg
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
probe_desktop() {  # PROBE PROGRAM
  cp "$2" run/
  case $1 in
    bin | stable)
      # A box at the end (a program for RAM) keeps the window open: the image counts.
      printf 'open %s\ncommand Compile/Compile to File\nwait-idle\nquit\n' "$2" > run/script.vks
      desktop may-fail
      base=run/$(basename "$2" .c)
      bin=$(ls "$base".bin "$base".BIN 2>/dev/null | head -1)
      [ -n "$bin" ] || fail "no image was written:" run/out.txt
      if [ "$1" = stable ]; then
        cp "$bin" run/first.bin
        sleep 2
        desktop may-fail
        cmp -s "$bin" run/first.bin && echo same || echo differs
      else
        md5sum < "$bin"
      fi
      rm -f "$bin" ;;
    messages)
      # No diagnostic: no message window.
      printf 'open %s\ncommand Compile/Compile to File\nprint-window messages\nquit\n' "$2" > run/script.vks
      desktop may-fail
      grep -E 'error|warning|text:|no such window' run/out.txt || true ;;
    run)
      printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\nwait-stop\nprint-window output\ncommand Run/Stop Debugging\nquit\n' "$2" > run/script.vks
      desktop
      grep -v '^dialog\|^  \|^vek: ' run/out.txt || true ;;
    shot)
      # The editor with a selection, and the messages of a compile.
      printf 'open %s\nkey Ctrl+Home\nkey Shift+Down\ncommand Compile/Compile to File\ncommand Window/Tile Horizontal\nscreenshot shot.png\nquit\n' "$2" > run/script.vks
      desktop
      md5sum < run/shot.png ;;
    stdio)
      printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run (Checked)\nstdin "B\\n"\nwait-stop\nprint-window stdio\ncommand Run/Stop Debugging\nquit\n' "$2" > run/script.vks
      cp VK.IN run/
      desktop
      grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
      [ ! -e run/VK.OUT ] || echo "VK.OUT written" ;;
    boxes)
      # The boxes of the start (on standard error) and of the compile (answered).
      printf 'open %s\ncommand Compile/Compile to File\nanswer ok\nquit\n' "$2" > run/script.vks
      desktop may-fail
      grep 'vek: \[\|  text: ' run/out.txt || true
      base=run/$(basename "$2" .c)
      if [ -e "$base".bin ] || [ -e "$base".BIN ]; then echo "image"; else echo "no image"; fi
      rm -f "$base".bin "$base".BIN ;;
  esac
}
probe_stage() {  # PROBE PROGRAM
  cp "$2" run/
  (
    cd run
    project=
    [ ! -s p.vkp ] || project="--project p.vkp"
    case $1 in
      bin)
        # shellcheck disable=SC2086
        "$vekstage" compile --no-cache --epoch 0 $project --out out "$2" > out.txt 2>&1 || true
        md5sum < "out/$(basename "$2" .c).BIN" 2>/dev/null || echo none ;;
      messages | boxes)
        # shellcheck disable=SC2086
        "$vekstage" compile --no-cache --epoch 0 $project --out out "$2" > out.txt 2>&1 || echo "status $?"
        grep -v '^ \|^root\|^xmem\|^stack\|^lines\|^time\|^xdata' out.txt || true
        ls out/*.BIN 2>/dev/null || echo "no image" ;;
      run)
        # shellcheck disable=SC2086
        "$vekstage" exec --no-cache $project "$2" 2>&1 || true ;;
    esac
    rm -rf out
  )
}

# ---- the table: STORE|SECTION|KEY|VALUE A|VALUE B|PROBE|PROGRAM|TOOLS[|PROJECT]
# TOOLS: d the desktop, s the stage tool. Values as the store writes them.
# PROJECT: more project lines (\n between them), such as the BIOS in the image.
rows() {
  cat <<'ROWS'
reg|Quillon Compiler|String Literal Optimization|dword:00000001|dword:00000000|run|strings.c|d
reg|Quillon Compiler|Include Time Stamp|dword:00000001|dword:00000000|stable|plain.c|d|[Include BIOS]\nInclude BIOS=1
reg|Quillon Compiler|Storage Class Warning|dword:00000000|dword:00000001|messages|sc.c|d
reg|Quillon Compiler|Zero Pad Bin File|dword:00000001|dword:00000000|bin|plain.c|d
reg|Quillon Compiler|No Bouncers|dword:00000000|dword:00000001|bin|plain.c|d
reg|Quillon Compiler|Function Prototype Table Size|dword:00002000|dword:00000001|messages|protos.c|d
reg|Quillon Compiler|Max Rows|dword:0000001f|dword:00000001|messages|errors.c|d
vkp|Quillon Files|Use Lib File|0|1|messages|sc.c|ds
vkp|Quillon Files|LIB File|own.dir||boxes|plain.c|ds
vkp|Quillon Files|LIB File|own.dir|missing.dir|boxes|plain.c|ds
vkp|Quillon Files|BIOS File|bios/QuendleBios.c||boxes|plain.c|ds
vkp|DEFINES|Defines|GOOD=1|GOOD=1;1BAD|boxes|plain.c|ds
vkp|Compiler Options|RTC Indices|0|1|bin|plain.c|ds
vkp|Compiler Options|RTC Pointers|0|1|bin|plain.c|ds
vkp|Compiler Options|Optimize For Size|0|1|bin|plain.c|ds
vkp|Compiler Options|All Serious None|A|N|messages|warn.c|ds
vkp|Compiler Options|Demotion|1|0|messages|warn.c|ds
vkp|Compiler Options|Prototypes|1|0|messages|proto.c|ds
vkp|Compiler Options|Max Warnings Shown|10|2|messages|warn.c|ds
vkp|Compiler Options|Max Errors Shown|10|1|messages|errors.c|ds
vkp|Compiler Options|In RAM|0|1|bin|macros.c|ds
vkp|Debug Options|Enable Breakpoints|1|0|bin|macros.c|ds
vkp|Debug Options|Enable Instruction Level Single Step|1|0|bin|macros.c|ds
vkp|Debug Options|Enable Watch Expressions|1|0|bin|macros.c|ds
vkp|Debug Options|Max Breakpoints|32|8|bin|macros.c|ds
vkp|Debug Options|Max Watch Expressions|8|2|bin|macros.c|ds
vkp|Include BIOS|Include BIOS|0|1|bin|plain.c|ds
vkp|DEFINES|Defines|GOOD=1|GOOD=2|bin|defines.c|ds
reg|Quillon Stdio Window|ANSI Escapes|dword:00000001|dword:00000000|stdio|stdio.c|d
reg|Quillon Stdio Window|Max Cols|dword:00000050|dword:00000014|stdio|stdio.c|d
reg|Quillon Stdio Window|Input From File|dword:00000000|dword:00000001|stdio|stdio.c|d
reg|Quillon Editor|Font Height|dword:0000000a|dword:00000014|shot|errors.c|d
reg|Quillon Editor|Font Weight|dword:00000190|dword:000002bc|shot|errors.c|d
reg|Quillon Editor|Foreground|"Default"|"255,0,0"|shot|errors.c|d
reg|Quillon Editor|Background|"Default"|"0,0,128"|shot|errors.c|d
reg|Quillon|ToolBarOn|dword:00000001|dword:00000000|shot|errors.c|d
ROWS
}

# ---- options with no row: SECTION|KEY|why (* any section that holds KEY).
# Those that act on nothing these programs can show here:
unshown() {
  cat <<'WHY'
Quillon|Executable Directory|written only: no reading takes it
Quillon Environment|Start Location|written only: no reading takes it
Quendle Specific File Locations|Precompile|read and written back; nothing else uses it
*|Character Set|the font's character set: the desktop's fonts are chosen by face name only
Quillon Communications|ToolHelpTimer|the millisecond clock's source: no output tells them apart
Quillon Communications|Negotiated Baud Start|a serial board's baud rate: a pseudo-terminal ignores it
Quillon Communications|Serial Device|a serial port's device: no serial board here
COMM|coldload baud|a serial line's rate: a pseudo-terminal ignores it
COMM|pilot baud|a serial line's rate: a pseudo-terminal ignores it
COMM|bios baud|a serial line's rate: a pseudo-terminal ignores it
COMM|stop bits|a serial line's framing: a pseudo-terminal ignores it
COMM|Verify DSR|a serial handshake line: a pseudo-terminal has none
COMM|Use USB to Serial Converter|a converter's pause: no converter here
COMM|USB to Serial Delay|a converter's pause: no converter here
WHY
}
# Those that act on something observable, with no row yet (what would show it):
no_row_yet() {
  cat <<'OPEN'
Quillon|Resource Module|the language module's texts
Quillon|Show32BitRegs|the register window's text
Quillon|VerboseDisassembly|the assembly window's text
Quillon|Assume Quendle CPU|the assembly window's width and the processor of compiles
Quillon|Max Errors|replaced by every project's Max Errors Shown
Quillon|Max Serious Warnings|replaced by every project's Max Warnings Shown
Quillon|Max Trivial Warnings|replaced by every project's Max Warnings Shown
Quillon|Zoomed|the main window's state
Quillon|Left|the main window's place
Quillon|Top|the main window's place
Quillon|Right|the main window's place
Quillon|Bottom|the main window's place
Quillon Personality|FactoryProject|the factory project's file
Quillon Personality|DefaultProject|the default project's file
Quillon Personality|DefaultURL|the page Help opens
Quillon Personality|DefaultOperatorURL|the page Help opens
Quillon Personality|DefaultKeywordURL|the page Help opens
Quillon Personality|DefaultFunctionURL|the page Help opens
Quillon Personality|HelpFile|the help pages
Quillon Personality|HelpIRFile|the help pages
Quillon Personality|Distribution|the main window's title
Quillon Personality|NDM|the box after a BIOS load
Quillon Personality|DefaultH|acts nowhere yet: builds take the installed default.h
Quendle Specific File Locations|DefaultLibDir|acts nowhere yet: builds take the installed Lib.dir
Quendle Specific File Locations|DefaultBIOS|acts nowhere yet: builds take the installed bios/QuendleBios.c
Quendle Specific File Locations|Coldloader|the cold loader sent to a board
Quendle Specific File Locations|PilotBIOS|the pilot BIOS sent to a board
Quendle Specific File Locations|Project|the project opened at the start
Quillon Download Configuration|Root Code Top|the memory layout's bounds
Quillon Download Configuration|Xmem Code Top|the memory layout's bounds
Quillon Download Configuration|Root Data Bottom|the memory layout's bounds
Quillon Download Configuration|Xmem Data Bottom|the memory layout's bounds
Quillon Communications|Port|the project's serial port for one load
Quillon Communications|EnableTCP|the communications dialog
Quillon Communications|TCP Download Only|a TCP board's run after the load
Quillon Communications|Enable TC Logging|the link's trace file
Quillon Communications|PilotBIOS physical address|where the pilot BIOS is loaded
Quillon Stdio Window|DOS Colors|the stdio window's colours
Quillon Stdio Window|ANSI Arrows|the keys queued for the program
Quillon Stdio Window|DOS Arrows|the keys queued for the program
Quillon Stdio Window|Cursor|the stdio window's cursor
Quillon Stdio Window|Max Rows|the stdio window's lines
Quillon Stdio Window|Input Path|the program's input file
Quillon Stdio Window|Half Duplex|the keys shown in the stdio window
Quillon Environment|Case Sensitive Search|the find dialog's matches
Quillon Environment|Search From Cursor|the find dialog's matches
Quillon Environment|No Prompt Replace|the replace question
Quillon Environment|CustomColor|the colour chooser's custom colours
Quillon Environment|Find Strings|the find dialog's list
Quillon Environment|Number of Find Strings|the find dialog's list
Quillon Environment|Replace Strings|the replace dialog's list
Quillon Environment|Number of Replace Strings|the replace dialog's list
Quillon Environment|File Strings|the dump dialog's list
Quillon Environment|Number of File Strings|the dump dialog's list
Quillon Environment|Dump Strings|the dump dialog's list
Quillon Environment|Number of Dump Strings|the dump dialog's list
Quillon Environment|Dasm Strings|the disassemble dialog's list
Quillon Environment|Number of Dasm Strings|the disassemble dialog's list
Quillon Recent Files|Order|the File menu's recent files
Quillon Editor|Tabs|the editor's picture of a tab (a picture after Compile to File showed none yet)
Quillon Editor|Auto Indent|the text typed after Enter
Quillon Editor|Remove Trailing Whitespace|the text typed before Enter
*|Font Height|the window's picture (Editor has a row)
*|Font Name|the window's picture
*|Font Weight|the window's picture (Editor has a row)
*|Foreground|the window's picture (Editor has a row)
*|Background|the window's picture (Editor has a row)
*|Selection Fg|the window's picture of a selection
*|Selection Bg|the window's picture of a selection
*|Current Message Fg|the message window's picture
*|Current Message Bg|the message window's picture
*|Execution Cursor Fg|the debug editor's picture
*|Execution Cursor Bg|the debug editor's picture
*|Breakpoint Fg|the debug editor's picture
*|Breakpoint Bg|the debug editor's picture
*|Left|the window's place
*|Top|the window's place
*|Right|the window's place
*|Bottom|the window's place
*|Open|the windows open at the start
COMM|port|the serial port opened
COMM|use TCP|the link chosen
COMM|TCP Port|the board's TCP port
COMM|TCP Name|the board's TCP address
COMM|Net Address|the board's TCP address
COMM|Serial Response Timeout|when a silent serial board fails
COMM|Ethernet Response Timeout|when a silent TCP board fails
COMM|Serial Retry Count|the requests sent again
COMM|Ethernet Retry Count|the requests sent again
COMM|Serial Poll Interval|the poll requests while the program runs
COMM|Ethernet Poll Interval|the poll requests while the program runs
COMM|Debug Tag RAM Offset|where the debug tag is written
Compiler Options|Pointers|the messages of a pointer mismatch
Compiler Options|Restrict Watch Expressions|the watches accepted
Targetless Compile|CPU ID|the board macros of a targetless compile
Output File|Log STDIO|the stdio log's file
Targetless Compile|Board ID|the board macros of a targetless compile
Targetless Compile|Crystal Speed MHz|the board macros of a targetless compile
Targetless Compile|RAM Size KBytes|the board macros of a targetless compile
Targetless Compile|Flash Size KBytes|the board macros of a targetless compile
Targetless Compile|Description|the progress box's text
Output File|Output File Name|the stdio log's file
Output File|Auto open STDIO|the stdio window opened at the start of a run
Output File|Append|the stdio log kept or started anew
Quillon Files|Use BIOS File|the BIOS compiled
Quillon Files|RTI File|read and written back
Quillon Files|Cold Loader File|the cold loader sent to a board
Quillon Files|Pilot BIOS File|the pilot BIOS sent to a board
MRU File List|FileList|the File menu's recent files
Open Files|Number Open|the editors opened at the start
OpenFile n|*|the editors opened at the start
Include RST 28|Include RST|whether a compile starts the program under the debugger
OPEN
}

# The file a value's probe result is kept in.
seen() { printf '%s.seen' "${1:-empty}" | tr '/' '_'; }

mkdir -p run
cp own.dir missing.dir run/
cp sc.lib run/
rows | while IFS='|' read -r store section name a b probe program tools extra; do
  case "$name" in *"$only"*) ;; *) continue ;; esac
  for tool in d s; do
    case $tools in *$tool*) ;; *) continue ;; esac
    for value in "$a" "$b"; do
      write_reg "" "" ""
      write_vkp "" "" ""
      # A project's own library directory file names sc.lib.
      [ "$program" != sc.c ] || [ "$name" = "Use Lib File" ] || printf '[Quillon Files]\nUse Lib File=1\nLIB File=own.dir\n' > run/p.vkp
      case $store in
        reg) write_reg "$section" "$name" "$value" ;;
        vkp)
          if [ "$name" = "Use Lib File" ]; then
            printf '[Quillon Files]\nUse Lib File=%s\nLIB File=own.dir\n' "$value" > run/p.vkp
          elif [ "$name" = "LIB File" ] || [ "$name" = "BIOS File" ]; then
            # Its Use switch on: an empty name builds nothing.
            printf '[Quillon Files]\nUse %s=1\n%s=%s\n' "$(echo "$name" | sed 's/LIB/Lib/')" "$name" "$value" > run/p.vkp
          else
            write_vkp "$section" "$name" "$value"
          fi ;;
      esac
      [ -z "$extra" ] || printf "$extra\n" >> run/p.vkp
      if [ $tool = d ]; then (probe_desktop "$probe" "$program"); else (probe_stage "$probe" "$program"); fi > "run/$(seen "$value")" 2>&1 ||
        fail "$name=$value: the probe failed:" "run/$(seen "$value")"
    done
    if cmp -s "run/$(seen "$a")" "run/$(seen "$b")"; then
      echo "$name ($store, $tool): $a and $b give the same $probe:"
      cat "run/$(seen "$a")"
      exit 1
    fi
    echo "$name ($store, $tool): $probe differs"
  done
done

# ---- every option the two files hold has a row or a line above.
[ -z "$only" ] || exit 0
{
  sed -n 's/^\[.*\\\(.*\)\]$/\1/p; s/^"\([^"]*\)"=.*/\1/p' run/vek.reg | awk '/^Quillon|^Quendle/ { s = $0; next } { print s "|" $0 }'
  sed -n 's/^\[\(.*\)\]$/\1/p; s/^\([^=]*\)=.*/\1/p' run/p.vkp | awk '/^(COMM|DEFINES|Compiler Options|Debug Options|Include BIOS|Include RST 28|Targetless Compile|Output File|Quillon Files|MRU File List|Open Files|OpenFile [0-9]+)$/ { s = $0; next } { print s "|" $0 }' |
    sed 's/^OpenFile [0-9]*|.*/OpenFile n|*/'
} | sed 's/|CustomColor[0-9]*$/|CustomColor/' | sort -u > run/held.txt
rows | awk -F'|' '{ print $2 "|" $3 }' > run/known.txt
{ unshown; no_row_yet; } | awk -F'|' '{ print $1 "|" $2 }' >> run/known.txt
missing=$(while IFS='|' read -r section name; do
  grep -qxF "$section|$name" run/known.txt || grep -qxF "*|$name" run/known.txt ||
    grep -qxF "$section|*" run/known.txt || echo "$section|$name"
done < run/held.txt)
[ -z "$missing" ] || fail "options held with no row and no reason:
$missing"
echo "no row yet: $(no_row_yet | wc -l) options; acting nowhere here: $(unshown | wc -l)"

