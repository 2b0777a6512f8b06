#!/bin/bash
# `make install-built` puts the stage tool with its language module, target
# files and guide under a prefix; run from PATH in another folder, the installed
# tool compiles and runs a program, and the installed desktop program opens the
# installed guide and shows the installed tips. Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# make install over a build that is there only brings it up to date: no set-up
# check, no training run.
planned=$(make -n -C "$source_dir" install BUILD_DIR="$build_dir" PREFIX="$work/prefix" 2>&1)
if printf '%s\n' "$planned" | grep -q 'setup\.sh\|profile_training\|profile-counts'; then
  echo "make install over a build runs the set-up or the training:"; printf '%s\n' "$planned"; exit 1
fi
make -s -C "$source_dir" install-built BUILD_DIR="$build_dir" PREFIX="$work/prefix" > /dev/null
# The tips of the day are installed beside the desktop program.
if [ -x "$build_dir/bin/vek" ]; then
  # (The build's copy, whose place in the tips a run of the tips dialog beside
  # the build moves, maybe while this runs: the tips themselves are compared.)
  tips() { sed -n '/^\[Tips\]/,$p' "$1"; }
  [ -n "$(tips "$work/prefix/lib/vek/vek.tip")" ] &&
    [ "$(tips "$work/prefix/lib/vek/vek.tip")" = "$(tips "$source_dir/gui/program/vek.tip")" ] ||
    { echo "vek.tip is not installed"; exit 1; }
fi
mkdir "$work/elsewhere"
cp "$source_dir/examples/hello.c" "$work/elsewhere/"
cd "$work/elsewhere"
[ -L "$work/prefix/bin/vekstage" ] || { echo "no link $work/prefix/bin/vekstage"; exit 1; }
actual=$(PATH="$work/prefix/bin:/usr/bin:/bin" vekstage exec hello.c 2>&1)
expected=$(cat "$source_dir/tests/programs/examples/hello.expected")
if [ "$actual" != "$expected" ]; then
  echo "the installed vekstage printed:"; echo "$actual"; exit 1
fi
# The guide is installed beside the programs, with the pages made at build time.
for page in index.html dialect.html keywords.html functions.html instructions-z180.html commands.html; do
  [ -s "$work/prefix/lib/vek/docs/$page" ] || { echo "the guide's $page is not installed"; exit 1; }
done
grep -q 'id="strcpy"' "$work/prefix/lib/vek/docs/functions.html" || { echo "no strcpy in the function pages"; exit 1; }
grep -q 'id="mlt"' "$work/prefix/lib/vek/docs/instructions-z180.html" || { echo "no mlt in the Z180 instructions"; exit 1; }
# The installed desktop program opens the installed guide from its Help menu.
if [ -L "$work/prefix/bin/vek" ]; then
  printf '#!/bin/sh\necho "$@" >> "%s/opened.txt"\n' "$work" > "$work/browser.sh"
  chmod +x "$work/browser.sh"
  printf 'command Help/Contents\ncommand Help/Tip of the Day\nanswer ok\n' > "$work/help.vks"
  BROWSER="$work/browser.sh" LSAN_OPTIONS="suppressions=$source_dir/tests/gui_widgets/lsan.supp" \
    PATH="$work/prefix/bin:/usr/bin:/bin" vek --platform offscreen --settings "$work/settings/vek.reg" \
    --script "$work/help.vks" > /dev/null 2>&1 || { echo "the installed vek failed its help script"; exit 1; }
  for _ in $(seq 1 50); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
  [ "$(cat "$work/opened.txt")" = "$work/prefix/lib/vek/docs/index.html" ] ||
    { echo "the installed vek opened \"$(cat "$work/opened.txt" 2>/dev/null)\""; exit 1; }
fi
