#!/bin/bash
# Files reached by their names in `vekstage edit` and the desktop program (by
# its keys):
# - a document named NAME.DBG keeps its text when its editor closes, and a
#   file f.DBG beside f.c that is no watch file stays as it is when f.c's
#   editor closes;
# - A.c and a.c are two files: an edit saved in a.c's editor changes a.c only;
# - under a file-size limit the editor's paging file and a save fail with a
#   message, and the program goes on (no death by SIGXFSZ);
# - #ximport of a file that cannot be read is a numbered compile error;
# - run as root, a save of another user's file leaves it that user's.
#   files_by_identity.sh VEKSTAGE VEK WORK_DIR
set -u
stage=$(realpath "$1") vek=$(realpath "$2") work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
desktop() { "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script "$1" > "$1.out" 2> "$1.err"; }

# Runs FILE through the stage tool's editor with the edit script and through
# the desktop with the key script, each from the same start, and checks what
# FILE holds after each.
#   in_both FILE START EDIT_SCRIPT KEY_SCRIPT EXPECTED
in_both() {
  local file=$1 start=$2 script=$3 keys=$4 expected=$5
  printf '%s' "$start" > "$file"
  printf '%s' "$script" > edit.txt
  "$stage" edit edit.txt "$file" > edit.out 2> edit.err || fail "edit $file: exit $?"
  [ "$(cat "$file" 2> /dev/null)" = "$expected" ] || fail "edit: $file holds '$(cat "$file" 2>&1)'"
  printf '%s' "$start" > "$file"
  printf '%s' "$keys" > keys.vks
  desktop keys.vks || fail "desktop $file: exit $?; $(cat keys.vks.err)"
  [ "$(cat "$file" 2> /dev/null)" = "$expected" ] || fail "desktop: $file holds '$(cat "$file" 2>&1)'"
}

# A document named NAME.DBG, edited, saved and closed.
in_both notes.DBG $'first line\n' $'goto 1 1\ntype edited,\nsave\n' \
  $'open notes.DBG\nkey Ctrl+Home\ntype edited,\nkey Ctrl+S\nkey Ctrl+F4\nquit\n' "edited,first line"

# f.DBG beside f.c that holds other text, f.c opened and closed.
printf 'int x;\n' > f.c
printf '# nothing\n' > none.txt
printf 'open f.c\nkey Ctrl+F4\nquit\n' > f.vks
for program in edit desktop; do
  printf 'my notes on f\n' > f.DBG
  if [ $program = edit ]; then
    "$stage" edit none.txt f.c > /dev/null 2> edit.err || fail "edit f.c: exit $?"
  else
    desktop f.vks || fail "desktop f.c: exit $?; $(cat f.vks.err)"
  fi
  [ "$(cat f.DBG 2> /dev/null)" = "my notes on f" ] || fail "$program: f.DBG holds '$(cat f.DBG 2>&1)'"
done

# A.c and a.c: the edit goes to the editor of the file opened last.
printf 'int upper;\n' > A.c
printf 'int lower;\n' > a.c
printf 'open A.c\nopen a.c\nkey Ctrl+Home\ntype // lower\\n\nkey Ctrl+S\nquit\n' > case.vks
desktop case.vks || fail "desktop A.c and a.c: exit $?; $(cat case.vks.err)"
[ "$(cat A.c)" = "int upper;" ] || fail "desktop: A.c holds '$(cat A.c)'"
[ "$(printf '// lower\nint lower;')" = "$(cat a.c)" ] || fail "desktop: a.c holds '$(cat a.c)'"

# A file-size limit of 64 KB: the paging file of a text of 2000 lines of 100
# bytes reaches it; the save of the text grown past the limit fails, said.
for i in $(seq 2000); do printf 'int line%04d; /* %080d */\n' "$i" 0; done > big.c
cp big.c big.orig
printf 'select 1 1 2001 1\ncopy\ngoto 2001 1\npaste\nsave\n' > grow.txt
status=0
(ulimit -f 64; "$stage" edit grow.txt big.c > grow.out 2> grow.err) || status=$?
[ "$status" -eq 1 ] || fail "edit under ulimit -f: exit $status, not 1; $(tail -3 grow.err)"
grep -q "The file .*big.c could not be saved. The file on disk is unchanged." grow.err ||
  fail "edit under ulimit -f: the failed save is not said: $(tail -3 grow.err)"
grep -q "The temporary file .* could not be written; the text is kept in memory." grow.err ||
  fail "edit under ulimit -f: the paging file's failure is not said: $(tail -3 grow.err)"
cmp -s big.c big.orig || fail "edit under ulimit -f: big.c changed"
# The paging file's box comes with the paste, the save's with Ctrl+S (the
# settings of a run of their own: no editor reopened at the start).
printf 'open big.c\nkey Ctrl+Home\nkey Ctrl+Shift+End\nkey Ctrl+C\nkey Ctrl+End\nkey Ctrl+V\nanswer ok\nkey Ctrl+S\nanswer ok\nanswer no\nquit\n' > grow.vks
status=0
(ulimit -f 64; "$vek" --platform offscreen --settings "$work/grow/vek.reg" --script grow.vks > grow.vks.out 2> grow.vks.err) ||
  status=$?
[ "$status" -eq 0 ] || fail "desktop under ulimit -f: exit $status; $(tail -3 grow.vks.err)"
grep -q "text: The file .*big.c could not be saved. The file on disk is unchanged." grow.vks.out ||
  fail "desktop under ulimit -f: the failed save is not said: $(cat grow.vks.out)"
grep -q "text: The temporary file .* could not be written; the text is kept in memory." grow.vks.out ||
  fail "desktop under ulimit -f: the paging file's failure is not said: $(cat grow.vks.out)"
cmp -s big.c big.orig || fail "desktop under ulimit -f: big.c changed"

# #ximport of a file the compiler cannot read: error 2014, in both programs.
printf '#ximport "/proc/self/mem" blob\nmain() { }\n' > ximport.c
status=0
"$stage" compile --out out ximport.c > ximport.out 2> ximport.err || status=$?
[ "$status" -eq 1 ] || fail "compile #ximport /proc/self/mem: exit $status; $(cat ximport.err)"
grep -q "error 2014: Cannot open the #ximport file" ximport.err || fail "compile #ximport: $(cat ximport.err)"
printf 'open ximport.c\nkey Ctrl+F9\nprint-window messages\nquit\n' > ximport.vks
desktop ximport.vks || fail "desktop #ximport: exit $?; $(cat ximport.vks.err)"
grep -q "error 2014: " ximport.vks.out || fail "desktop #ximport: $(cat ximport.vks.out)"

# Root saves another user's file: it stays that user's, with its mode.
if [ "$(id -u)" = 0 ]; then
  for program in edit desktop; do
    printf 'int theirs;\n' > theirs.c
    chown 1234:1235 theirs.c
    chmod 0640 theirs.c
    if [ $program = edit ]; then
      "$stage" edit edit.txt theirs.c > /dev/null 2> edit.err || fail "edit theirs.c: exit $?"
    else
      printf 'open theirs.c\nkey Ctrl+Home\ntype edited,\nkey Ctrl+S\nquit\n' > theirs.vks
      desktop theirs.vks || fail "desktop theirs.c: exit $?; $(cat theirs.vks.err)"
    fi
    [ "$(cat theirs.c)" = "edited,int theirs;" ] || fail "$program: theirs.c holds '$(cat theirs.c)'"
    [ "$(stat -c '%u:%g %a' theirs.c)" = "1234:1235 640" ] || fail "$program: theirs.c is $(stat -c '%u:%g %a' theirs.c)"
  done
fi
exit $failed
