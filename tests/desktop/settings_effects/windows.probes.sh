# The desktop's windows: what their looks, places and switches change, and
# the main window's title, the help pages and the editor's typing. Sourced
# by run.sh in the work folder (the windows_* groups source it too).
# shellcheck disable=SC2154 # vek and work come from run.sh

# A program to debug: a loop, a variable to watch, output for the stdio window.
cat > debugged.c <<'C'
int n;
main()
{
   int i;
   for (i = 0; i < 3; i++) n = n + i;
   printf("n is %d\n", n);
}
C
# The page opener the help commands start (BROWSER): it notes each page.
cat > opener.sh <<'SH'
#!/bin/sh
printf '%s\n' "$1" >> "$(dirname "$0")/run/opened.txt"
SH
chmod +x opener.sh
# The help commands a help row runs (its program field names one).
echo 'Help/Documentation' > help-documentation.txt
echo 'Help/Operators' > help-operators.txt
echo 'Help/Keywords' > help-keywords.txt
echo 'Help/Contents' > help-contents.txt
echo 'Help/Instruction Help' > help-instructions.txt
echo 'Help/Technical Support' > help-support.txt
# The function lookup's Help: the function's entry on the functions' page.
printf 'lookup printf\nclick id123' > help-function.txt
# A language module whose texts differ from the one beside the program: a
# text of the same length replaced in a copy.
module=$(dirname "$vek")/vek-english.so
LC_ALL=C sed 's/is not declared\./is undeclared!!!/g' "$module" > other-language.so
cmp -s "$module" other-language.so && fail "the language module copy has the same texts"
[ "$(wc -c < other-language.so)" = "$(wc -c < "$module")" ] || fail "the language module copy moved its bytes"
# The modules are looked for beside the program: a folder with the program
# (linked, else copied), what lies beside it, and the other module.
mkdir -p program
ln "$vek" program/vek 2>/dev/null || cp "$vek" program/vek
for file in "$(dirname "$vek")"/*; do
  case ${file##*/} in vek | test_*) ;; *) ln -s "$file" program/ ;; esac
done
cp other-language.so program/
# Help files in a folder of their own, with the guide's pages beside them.
mkdir -p program/guide/docs
for page in index.html instructions-quendle.html; do echo '<p>guide</p>' > "program/guide/docs/$page"; done

# The section of the row's option: the first one of the settings file.
row_section() { sed -n '1s/^\[.*\\\([^\\]*\)\]$/\1/p' run/vek.reg; }

# Puts KEY=VALUE into the row's section (after its header) unless the row set it.
row_default() {  # KEY VALUE
  grep -q "^\"$1\"=" run/vek.reg || sed -i "1a \"$1\"=$2" run/vek.reg
}

# The debugged program stopped at its start, for the debugger's windows.
debugging_lines() { printf 'open debugged.c\ncommand Compile/Compile\nwait-stop\n'; }
# A selection from the window's start.
selecting_lines() { printf 'key Ctrl+Home\nkey Shift+Down\nkey Shift+Right\n'; }

# The lines that open the row's window and select text in it.
window_lines() {  # SECTION
  case "$1" in
    "Quillon Editor") echo 'open errors.c'; selecting_lines ;;
    "Quillon Message Window")
      # The third message current (Next Message twice), its window on top.
      printf 'open errors.c\ncommand Compile/Compile to File\ncommand Edit/Next Message\ncommand Edit/Next Message\n'
      echo 'command Inspect/Message Window' ;;
    # The watch window's text grows at its end.
    "Quillon Watch Window") debugging_lines; printf 'watch n\nwatch i\nkey Ctrl+End\nkey Shift+Up\nkey Shift+Up\n' ;;
    "Quillon Stdio Window") debugging_lines; printf 'command Run/Run (Checked)\nwait-stop\n' ;;
    "Quillon Assembly Window") debugging_lines; echo 'command Inspect/Assembly Window'; selecting_lines ;;
    "Quillon Dump Window") debugging_lines; echo 'dump 0'; selecting_lines ;;
    "Quillon Register Window") debugging_lines; echo 'command Inspect/Register Window'; selecting_lines ;;
    "Quillon Stack Window") debugging_lines; echo 'command Inspect/Stack Window'; selecting_lines ;;
    "Quillon Library Lookup Window") echo 'lookup printf' ;;
    # A breakpoint, the execution line at the start and a selection.
    "Quillon Debug Editor") debugging_lines; echo 'break debugged.c:6'; selecting_lines ;;
    *) return 1 ;;
  esac
}

# The picture of the row's own window, open with a selection in it.
probe_d_window() {
  { window_lines "$(row_section)" || fail "no window for the section $(row_section)"
    printf 'screenshot shot.png\nquit\n'
  } > run/script.vks
  cp debugged.c errors.c run/
  desktop
  md5sum < run/shot.png
}

# A whole rectangle for the row's window (the row's own value in it): a
# place is taken only whole.
row_rectangle() {
  row_default Left dword:0000000a
  row_default Top dword:00000014
  row_default Right dword:0000012c
  row_default Bottom dword:000000c8
}

# The places of the debugger's and compiler's windows: the row's window
# opened over its rectangle.
probe_d_place() {
  row_rectangle
  probe_d_window "$@"
}

# The windows a debug session opens by itself: none is opened by a command.
probe_d_opened() {
  row_rectangle
  printf 'open debugged.c\ncommand Compile/Compile\nwait-stop\nscreenshot shot.png\nquit\n' > run/script.vks
  cp debugged.c run/
  desktop
  md5sum < run/shot.png
}

# The main window: its picture (its size, or the whole screen when zoomed)
# and the rectangle the program takes from the window when it quits.
probe_d_frame() {
  row_default Zoomed dword:00000000
  row_default Left dword:0000001e
  row_default Top dword:00000028
  row_default Right dword:00000258
  row_default Bottom dword:000001f4
  printf 'screenshot shot.png\nquit\n' > run/script.vks
  desktop
  md5sum < run/shot.png
  sed -n '/\\Quillon\]$/,/^\[/p' run/vek.reg | grep -E '^"(Left|Top|Right|Bottom)"='
}

# The main window's caption: the script's check names the caption it found.
probe_d_title() {
  printf 'expect-title -\n' > run/script.vks
  desktop may-fail
  grep 'the title is' run/out.txt | sed 's/.*expect-title -: //'
}

# The page a help command opens, as the opener was given it.
probe_d_help() {  # the command is the row's program field: help-NAME
  help_opened "command $(sed -n 1p "$1")"
}
# The same for the script lines of the row's program field.
probe_d_help_lines() { help_opened "$(cat "$1")"; }
help_opened() {  # SCRIPT LINES
  printf '%s\nquit\n' "$1" > run/script.vks
  rm -f run/opened.txt
  export BROWSER="$work/opener.sh"
  vek=$work/program/vek desktop
  # The opener runs on its own: its note comes when it has run.
  for _ in $(seq 1 300); do [ ! -s run/opened.txt ] || break; sleep 0.1; done
  cat run/opened.txt 2>/dev/null || echo "nothing opened"
  grep '  text: \|vek: \[' run/out.txt || true
}

# The Options menu opened by its key: the check marks of its switches (the
# register and assembly windows' texts have one form; the switches only
# redisplay them).
probe_d_options_menu() {
  printf 'key Alt+O\nscreenshot menu.png\nkey Escape\nquit\n' > run/script.vks
  desktop
  md5sum < run/menu.png
}

# What a compile's messages say, in the texts of the language module in use.
probe_d_language() {
  printf 'open errors.c\ncommand Compile/Compile to File\nprint-window messages\nquit\n' > run/script.vks
  cp errors.c run/
  vek=$work/program/vek desktop may-fail
  # A module that did not load would differ only by the program's complaint.
  ! grep -q 'cannot load the language module' run/out.txt || fail "the module did not load:" run/out.txt
  grep ' error ' run/out.txt || true
}

# Typing in the editor: a line with a tab, Enter, a line, blanks, Enter,
# then the file saved; the file's bytes and the editor's picture.
probe_d_typing() {
  printf 'command File/New\ntype {\\n\\tint a;   \\nint b;\\n}\nscreenshot shot.png\n' > run/script.vks
  printf 'command File/Save As...\nanswer file=typed.c ok\nquit\n' >> run/script.vks
  rm -f run/typed.c
  desktop
  od -c run/typed.c
  md5sum < run/shot.png
}
