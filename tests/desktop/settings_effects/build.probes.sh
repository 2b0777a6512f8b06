# The build group's own probes. Sourced by run.sh in the work folder after
# lib.sh (which has vek, work and key set).
# shellcheck shell=sh disable=SC2154

# F9 pressed in the editor, or Compile/Compile from the menu: the program
# compiled into the simulated board; the boxes it shows (answered) and
# whether it stopped at its start.
board_boxes() {  # PROGRAM SCRIPT-LINE
  printf 'open %s\n%s\nanswer ok\nwait-stop\ncommand Run/Stop Debugging\nquit\n' "$1" "$2" > run/script.vks
  desktop may-fail
  grep 'vek: \[\|  text: \|script.vks:' run/out.txt || echo "no box; stopped at its start"
}
probe_d_f9boxes() { board_boxes "$1" "key F9"; }
probe_d_compileboxes() { board_boxes "$1" "command Compile/Compile"; }

# sc.c under another name: no project of its own names a library directory.
cp sc.c usesc.c
# Twelve demotion warnings.
{
  printf 'main()\n{\n   static char c;\n   static long l;\n   l = 70000;\n'
  printf '   c = l;\n%.0s' 1 2 3 4 5 6 7 8 9 10 11 12
  printf '}\n'
} > manywarn.c

# Two projects that define GOOD differently.
printf '[DEFINES]\nDefines=GOOD=1\n' > a.vkp
printf '[DEFINES]\nDefines=GOOD=2\n' > b.vkp
# The desktop started with no project named: the settings' Project, else (a
# Project that cannot be loaded) the default project beside the settings; the
# program compiled to files there. Prints the digest of the image written (a
# project with no layout of its own writes a HEX file) or "no image".
probe_d_startbin() {
  cp a.vkp b.vkp run/
  grep -q '^"Project"=' run/vek.reg ||
    printf '[%s\\Quendle Specific File Locations]\n"Project"="gone.vkp"\n' "$key" >> run/vek.reg
  printf 'open %s\ncommand Compile/Compile to File\nwait-idle\nquit\n' "$1" > run/script.vks
  (cd run && "$vek" --platform offscreen --settings "$work/run/vek.reg" --script script.vks > out.txt 2>&1) || true
  base=run/$(basename "$1" .c)
  image=$(ls "$base".bin "$base".BIN "$base".HEX 2>/dev/null | head -1)
  if [ -n "$image" ]; then md5sum < "$image"; else echo "no image"; fi
  rm -f "$base".bin "$base".BIN "$base".HEX run/default.vkp run/factory.vkp
}
# Include RST 28 switched from the menu, then quit: what the project file
# holds of it afterwards (the factory project is never written).
probe_d_projsave() {
  printf 'command Compile/Include RST 28\nquit\n' > run/script.vks
  desktop
  grep '^Include RST' run/p.vkp || echo "no Include RST written"
}

# An own BIOS: the installed one with a mark of its own in the image.
cp "$source/target/bios/QuendleBios.c" mybios.c
printf '\nconst char ownBiosMark[] = "own BIOS";\n' >> mybios.c
# Whether the image holds the own BIOS's mark.
bios_mark() {  # IMAGE
  if [ ! -e "$1" ]; then echo "no image"; elif grep -qa "own BIOS" "$1"; then echo "the own BIOS"; else echo "the installed BIOS"; fi
}
probe_d_biosbin() {
  cp mybios.c run/
  desktop_image "$1"
  bios_mark "$bin"
  rm -f "$bin"
}
probe_s_biosbin() {
  cp mybios.c run/
  # shellcheck disable=SC2046
  (cd run && "$vekstage" compile --no-cache --epoch 0 $(stage_project) --out out "$1" > out.txt 2>&1) || true
  bios_mark "run/out/$(basename "$1" .c).BIN"
  rm -rf run/out
}
# A pointer to char put into a pointer to int.
printf 'int *p;\nchar *q;\nmain()\n{\n   p = q;\n}\n' > ptrs.c
# The macro the project's Restrict Watch Expressions defines.
printf 'int v;\nmain()\n{\n   v = _RESTRICT_WATCHCODE_;\n}\n' > restrict.c
# The settings' DefaultBIOS "OWN" stands for the own BIOS in the work folder,
# named from the program's bios folder.
probe_d_defaultbios() {
  cp mybios.c run/
  own=$(realpath -m --relative-to="$(dirname "$(realpath "$vek")")/bios" "$work/run/mybios.c")
  sed -i "s|^\"DefaultBIOS\"=\"OWN\"|\"DefaultBIOS\"=\"$own\"|" run/vek.reg
  desktop_image "$1"
  bios_mark "$bin"
  rm -f "$bin"
}
# A loader installed beside the program (FILE in its bios folder) with MARK
# after it, in the work folder, in place of the value OWN in the settings or
# the project.
own_loader() {  # FILE MARK
  own=$work/run/own-$1
  cp "$(dirname "$(realpath "$vek")")/bios/$1" "$own"
  printf '%s' "$2" >> "$own"
  sed -i "s|=\"OWN\"$|=\"$own\"|" run/vek.reg
  sed -i "s|=OWN$|=$own|" run/p.vkp
}
# F9 into the simulated board, which keeps the pilot BIOS it was sent at
# 84000; the value OWN (in the settings or the project) stands for the
# installed pilot BIOS with a mark after it. Prints which one the board holds.
probe_d_pilotdump() {
  own_loader pilot.bin OWNPILOTMARK
  printf 'open %s\nkey F9\nwait-stop\ndump 84000 800\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  desktop
  if grep -q 'OWNPILO' run/out.txt; then echo "the own pilot BIOS on the board"; else echo "the installed pilot BIOS on the board"; fi
}
# A prologue library of its own: the standard one and a macro, listed in a
# library directory file of the project's.
cp "$source/target/Lib.dir" mine.dir
echo mine.h >> mine.dir
printf '/*** BeginHeader */\n#use "default.h"    /* the standard prologue */\n#define PROLOGUE 2\n/*** EndHeader */\n' > mine.h
printf 'int v;\nmain()\n{\n   v = PROLOGUE;\n}\n' > prologue.c
probe_d_prologue() {
  cp mine.h mine.dir run/
  probe_d_messages "$@"
}
# F9 into the simulated board with the link's frames traced (Enable TC
# Logging); the value OWN (in the settings or the project) stands for the
# installed cold loader with a mark after it. Prints which one was sent.
probe_d_coldtrace() {
  own_loader coldload.bin OWNCOLDMARK
  printf '[%s\\Quillon Communications]\n"Enable TC Logging"=dword:00000001\n' "$key" >> run/vek.reg
  printf 'open %s\nkey F9\nwait-stop\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  rm -f run/tcout.txt
  desktop
  # The mark's bytes, as the trace writes them in hexadecimal over its lines.
  if tr -d ' \n' < run/tcout.txt | grep -q '4f574e434f4c444d41524b'; then
    echo "the own cold loader sent"
  else
    echo "the installed cold loader sent"
  fi
}
