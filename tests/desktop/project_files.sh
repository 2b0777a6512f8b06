#!/bin/sh
# A project's own library directory file and BIOS in the desktop program:
# the guide's own-library example (named on the command line as the project)
# compiled into the simulated board and run to a breakpoint, its watch read;
# a project that names a library directory file or a BIOS that is not there
# gets a box naming it from Compile and from Compile to File, and nothing is
# built.
#   project_files.sh VEK SOURCE_DIR WORK_DIR
set -eu
vek=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work/settings"
cd "$work"
for f in own_library.c own_library.vkp own_library.dir counters.lib; do cp "$source/docs/examples/$f" .; done
run() {  # PROJECT SCRIPT: the desktop program's output
  "$vek" --platform offscreen --settings "$work/settings/vek.reg" "$1" --script "$2"
}
fail() { echo "$1"; cat "$2"; exit 1; }

cat > own.vks <<'SCRIPT'
open own_library.c
command Compile/Compile
expect-stop own_library.c:10
break own_library.c:12
command Run/Run (Checked)
wait-stop
expect-stop own_library.c:12
watch wheel
print-window watch
command Run/Stop Debugging
quit
SCRIPT
run own_library.vkp own.vks > own.txt 2>&1 || fail "the own library did not run under the debugger:" own.txt
grep -q "^wheel  *int  *1 (0x0001)" own.txt || fail "the watch did not show the wheel at 1:" own.txt

printf '[Quillon Files]\nUse Lib File=1\nLIB File=gone.dir\n' > lib.vkp
printf '[Quillon Files]\nUse BIOS File=1\nBIOS File=gone_bios.c\n' > bios.vkp
for project in lib bios; do
  cat > missing.vks <<'SCRIPT'
open own_library.c
command Compile/Compile
answer ok
expect-status activity Idle
command Compile/Compile to File
answer ok
quit
SCRIPT
  run $project.vkp missing.vks > $project.txt 2>&1 || fail "the $project project's script failed:" $project.txt
  case $project in
    lib) said='The library directory file gone\.dir (looked for in .*) cannot be opened\.' ;;
    bios) said="The BIOS file $(pwd -P)/gone_bios\\.c cannot be read\\." ;;
  esac
  [ "$(grep -c "text: $said" $project.txt)" = 2 ] || fail "the $project project's file was not named twice:" $project.txt
  [ ! -e own_library.bin ] || fail "the $project project built an image:" $project.txt
done
