# The editing environment's options: the search and replace choices, the
# colour chooser's custom colours, the dialogs' history lists, the recent
# files and the editors a project opens. Each probe works the desktop as a
# person does (menu keys, typed text, the keys of a list) and prints what
# shows. Sourced by run.sh in the work folder.

# Mixed case, so that the matching option shows which line is found.
printf 'Hello world\nhello again\nHELLO there\nhello last\n' > mixed.txt
# a.c longer than an editor shows, so that its top row can differ.
{ echo 'first file a'; for n in $(seq 2 40); do echo "line $n of a"; done; } > a.c
printf 'second file b\nline 2 of b\n' > b.c

# Puts LINE into section HEADER of FILE (after the header, where the section
# is read), the section appended when the file has none; nothing when the
# line's key is there already.
ini_add() {  # FILE HEADER LINE
  ini_key=${3%%=*}
  if grep -qF "$ini_key=" "$1"; then return 0; fi
  if grep -qxF "$2" "$1"; then
    HEADER=$2 LINE=$3 awk '{ print } !done && $0 == ENVIRON["HEADER"] { print ENVIRON["LINE"]; done = 1 }' "$1" > "$1.new"
    mv "$1.new" "$1"
  else
    printf '%s\n%s\n' "$2" "$3" >> "$1"
  fi
}
environment_add() { ini_add run/vek.reg "[$key\\Quillon Environment]" "$1"; }

# A history list companion: the row sets one of the count and the text; the
# other takes three entries.
history_pair() {  # NAME (Find, Replace, Dump, File, Dasm) ENTRIES
  environment_add "\"Number of $1 Strings\"=dword:00000003"
  environment_add "\"$1 Strings\"=\"$2\""
}

# Steps through the focused combo box of the open dialog as a person reads a
# history: its list opened (F4) and its first entry taken (Return), then Down;
# history_shown prints the texts its field FIELD showed, newest first.
history_steps() {
  printf 'key F4\nkey Return\nanswer keep\n'
  for _ in 1 2 3 4; do printf 'key Down\nanswer keep\n'; done
}
history_shown() {  # FIELD
  grep "^  $1=" run/out.txt | uniq
}

# Find over mixed.txt with the caret on its third line: the match is
# selected, and what is typed then takes its place.
probe_d_find() {
  printf 'open %s\nkey Down\nkey Down\nkey Ctrl+F\ntype hello\\n\ntype <>\nprint-window editor\nanswer no\nquit\n' "$1" > run/script.vks
  desktop
  grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
}

# Replace (OK, one match): the question asked or not, and the text after it.
# The answer to the question waits for a box that may never come: the
# script's word on that is not what the row compares.
probe_d_replace() {
  printf 'open %s\nkey Ctrl+H\ntype hello\\tbye\nkey Return\nanswer ok\nprint-window editor\ncommand File/Save\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep -v '^vek: \|^script.vks:' run/out.txt || true
}

# The find dialog's search texts (Ctrl+F).
probe_d_findlist() {
  history_pair Find "alpha,beta,gamma"
  { printf 'open %s\nkey Ctrl+F\nwait-idle\n' "$1"; history_steps; printf 'answer cancel\nquit\n'; } > run/script.vks
  desktop
  history_shown id101
}

# The replace dialog's replacement texts (Ctrl+H, Tab to the second field).
probe_d_replacelist() {
  history_pair Replace "one,two,three"
  { printf 'open %s\nkey Ctrl+H\nwait-idle\nkey Tab\n' "$1"; history_steps; printf 'answer cancel\nquit\n'; } > run/script.vks
  desktop
  history_shown id102
}

# The memory dump dialog (Inspect, Dump at, once a compile opened the
# simulated board): its addresses, then its file names.
probe_d_dumplists() {
  history_pair Dump "100,200,300"
  history_pair File "x.txt,y.txt,z.txt"
  {
    printf 'open %s\nkey F9\nwait-idle\nkey Alt+I\ntype p\nwait-idle\n' "$1"
    history_steps
    # Tab, Tab: "Dump to text file", checked by Space; Tab: the file field.
    printf 'answer cancel\nkey Alt+I\ntype p\nwait-idle\nkey Tab\nkey Tab\nkey Space\nkey Tab\n'
    history_steps
    printf 'answer cancel\nquit\n'
  } > run/script.vks
  desktop
  history_shown id102
  history_shown id104
}

# The disassemble-at dialog (Inspect, Disassemble at) over the simulated board.
probe_d_dasmlist() {
  history_pair Dasm "0,10,20"
  { printf 'open %s\nkey F9\nwait-idle\nkey Alt+I\ntype d\nwait-idle\n' "$1"; history_steps; printf 'answer cancel\nquit\n'; } > run/script.vks
  desktop
  history_shown id101
}

# The colour chooser of Options, Display (Item a colour, then Choose): its
# picture shows the custom colours. The row's CustomColor is the first one.
probe_d_colours() {
  sed 's/^"CustomColor"=/"CustomColor0"=/' run/vek.reg > run/vek.reg.new && mv run/vek.reg.new run/vek.reg
  # Tab: the Item list, Down: Background Color, Tab, Tab: Choose..., Space.
  printf 'open %s\nkey Alt+O\ntype p\nwait-idle\nkey Tab\nkey Down\nkey Tab\nkey Tab\nkey Space\nscreenshot colours.png\nanswer cancel\nanswer cancel\nquit\n' "$1" > run/script.vks
  desktop
  grep '^dialog: ' run/out.txt
  md5sum < run/colours.png
}

# The File menu's recent files: its first and its second entry opened by
# their numbers (Alt+F 1, Alt+F 2), each editor's text printed. The files
# are a.c (slot A, the project's first) and b.c.
probe_d_recent() {
  cp a.c b.c run/
  ini_add run/vek.reg "[$key\\Quillon Recent Files]" '"File A"="a.c"'
  ini_add run/vek.reg "[$key\\Quillon Recent Files]" '"File B"="b.c"'
  if grep -qxF '[MRU File List]' run/p.vkp; then
    printf '[MRU 1]\nMRU 1 Path=a.c\n[MRU 2]\nMRU 2 Path=b.c\n' >> run/p.vkp
  fi
  printf 'key Alt+F\ntype 1\nprint-window editor\nkey Alt+F\ntype 2\nprint-window editor\nquit\n' > run/script.vks
  desktop
  cat run/out.txt
}

# The editors the project opens at the start: a mark typed at the caret of
# the active one, the first and the second of the Window menu's list (Alt+W 1,
# Alt+W 2) printed, and the picture of the main window (the editors' places). The row's OpenFile line (section
# "OpenFile n", key "*") is a line of the first open file's section, whose
# file is a.c unless the row names it; Number Open is 1 unless the row sets
# it, and a.c and b.c are then the first two.
probe_d_opened() {
  cp a.c b.c run/
  sed 's/^\[OpenFile n\]$/[OpenFile 1]/; s/^\*=//' run/p.vkp > run/p.vkp.new && mv run/p.vkp.new run/p.vkp
  if grep -qxF '[Open Files]' run/p.vkp; then
    printf '[OpenFile 1]\nOpenFile 1=a.c\n[OpenFile 2]\nOpenFile 2=b.c\n' >> run/p.vkp
  else
    ini_add run/p.vkp '[OpenFile 1]' 'OpenFile 1=a.c'
    printf '[Open Files]\nNumber Open=1\n' >> run/p.vkp
  fi
  printf 'type <>\nkey Alt+W\ntype 1\nprint-window editor\nkey Alt+W\ntype 2\nkey Escape\nprint-window editor\nscreenshot opened.png\nanswer no\nquit\n' > run/script.vks
  desktop
  grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
  md5sum < run/opened.png
}

# The first recent file, opened from the File menu (Alt+F 1): of the settings
# (File A and Place A: a row's "File X" and "Place X"), or of the project
# when the row writes its MRU 1 section (section "MRU n", key "*"). The
# names are full paths, as the program keeps them: its place is found by the
# editor's name. A mark typed at its caret, its text, and the picture of the
# main window (its place).
probe_d_recent_place() {
  cp a.c b.c run/
  sed -i 's/^"File X"=/"File A"=/; s/^"Place X"=/"Place A"=/' run/vek.reg
  sed -i 's/^\[MRU n\]$/[MRU 1]/; s/^\*=//' run/p.vkp
  if grep -qxF '[MRU 1]' run/p.vkp; then
    ini_add run/p.vkp '[MRU 1]' 'MRU 1 Path=a.c'
    printf '[MRU File List]\nFileList=A\n' >> run/p.vkp
  else
    ini_add run/vek.reg "[$key\\Quillon Recent Files]" '"Order"="A"'
    ini_add run/vek.reg "[$key\\Quillon Recent Files]" '"File A"="a.c"'
  fi
  sed -i "s|^\"File A\"=\"\\([ab]\\.c\\)\"|\"File A\"=\"$work/run/\\1\"|" run/vek.reg
  sed -i "s|^MRU 1 Path=\\([ab]\\.c\\)\$|MRU 1 Path=$work/run/\\1|" run/p.vkp
  printf 'key Alt+F\ntype 1\ntype <>\nprint-window editor\nscreenshot recent.png\nanswer no\nquit\n' > run/script.vks
  desktop
  grep -v '^dialog\|^  \|^vek: ' run/out.txt || true
  md5sum < run/recent.png
}
