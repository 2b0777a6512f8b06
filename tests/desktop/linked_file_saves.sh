#!/bin/bash
# Saves of a file with a second hard link in `vekstage edit` and in the
# desktop program, on a small full file system of the test's own (a tmpfs in
# a mount namespace of its own):
# - the text pasted again after itself, saved with room for the new text but
#   not for the file to grow: the save fails, says that the file is unchanged,
#   and the file is its old text byte for byte through both names, with
#   nothing left beside it; the next open says nothing and shows the old text;
# - a journal of a stopped save beside a file that changed after it: the open
#   keeps the file as it is, sets the journal's text aside as FILE.unsaved and
#   says so.
#   linked_file_saves.sh VEKSTAGE VEK WORK_DIR
set -u
if [ -z "${VEK_OWN_MOUNTS:-}" ]; then
  export VEK_OWN_MOUNTS=1
  for how in "-m" "-rm"; do
    if unshare $how --propagation private true 2> /dev/null; then
      exec unshare $how --propagation private bash "$0" "$@"
    fi
  done
  echo "no mount namespace can be made here: skipped"
  exit 77
fi
stage=$(realpath "$1") vek=$(realpath "$2") work=$3
paste_script=$(realpath "$(dirname "$0")/paste_after_itself.vks")
rm -rf "$work"
mkdir -p "$work/disk"
cd "$work"
mount -t tmpfs -o size=1m tmpfs disk || { echo "no tmpfs: skipped"; exit 77; }
failed=0
fail() { echo "$*"; failed=1; }

# A file of 2000 short lines and its second name, its text kept off the disk.
make_linked_file() {
  rm -rf disk/*
  for i in $(seq 2000); do echo "int line$i;"; done > old.c
  cp old.c disk/main.c
  ln disk/main.c disk/other.c
}
# Fills the disk but for $1 KB.
leave_free() {
  local avail
  avail=$(df -k --output=avail disk | tail -1)
  fallocate -l $(((avail - $1) * 1024)) disk/fill
}
# The file is its old text through both names, and only they and the fill
# are on the disk.
check_old_text() {
  cmp -s old.c disk/main.c || fail "$1: the file is not its old text"
  [ disk/main.c -ef disk/other.c ] || fail "$1: the names no longer name one file"
  local left
  left=$(ls -A disk | tr '\n' ' ')
  [ "$left" = "fill main.c other.c " ] || fail "$1: left on the disk: $left"
}
make_linked_file
size=$(stat -c %s old.c)
free_kb=$(((2 * size + 4095) / 4096 * 4 + 8))  # the new text and a little more

# vekstage edit: select all, copy, paste at the end, save.
make_linked_file
leave_free $free_kb
printf 'select 1 1 2001 1\ncopy\ngoto 2001 1\npaste\nsave\n' > paste.txt
"$stage" edit paste.txt disk/main.c > edit.out 2> edit.err
status=$?
[ "$status" -eq 1 ] || fail "edit: exit $status, not 1"
grep -q "The file .*main.c could not be saved. The file on disk is unchanged." edit.err ||
  { fail "edit: the failed save is not said:"; cat edit.err; }
check_old_text "edit"
printf '# nothing\n' > none.txt
"$stage" edit none.txt disk/main.c > reopen.out 2> reopen.err || fail "edit: the next open failed"
[ -s reopen.err ] && { fail "edit: the next open says:"; cat reopen.err; }
[ "$(grep -c '|' reopen.out)" -eq 2001 ] || fail "edit: the next open shows other than the old 2000 lines"

# The desktop program: the same through its keys.
make_linked_file
leave_free $free_kb
"$vek" --platform offscreen --settings "$work/settings/vek.reg" --script "$paste_script" > vek.out 2> vek.err
status=$?
[ "$status" -eq 0 ] || { fail "desktop: exit $status"; cat vek.err; }
grep -q "text: The file .*main.c could not be saved. The file on disk is unchanged." vek.out ||
  { fail "desktop: the failed save is not said:"; cat vek.out; }
check_old_text "desktop"

# A journal beside a file that changed after the stopped save it stands for
# (one that records nothing of the file), opened in both programs.
rm -f disk/fill
for program in edit desktop; do
  make_linked_file
  printf 'the stopped save\n' > disk/.main.c.link999999999-0
  if [ "$program" = edit ]; then
    "$stage" edit none.txt disk/main.c > journal.out 2> journal.err || fail "edit: the open failed"
  else
    # The project reopens the file at the start, before the script: the
    # report goes to standard error, with no box to answer.
    printf 'open disk/main.c\nquit\n' > open.vks
    "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script open.vks > journal.out 2> journal.err ||
      { fail "desktop: the open failed"; cat journal.err; }
  fi
  grep -q "A save of .*main.c that was stopped part way is not finished, since the file has changed after it: .*kept as .*main.c.unsaved" \
    journal.out journal.err || { fail "$program: the journal set aside is not said:"; cat journal.out journal.err; }
  cmp -s old.c disk/main.c || fail "$program: the journal went over the file"
  [ "$(cat disk/main.c.unsaved)" = "the stopped save" ] || fail "$program: the journal's text is not kept"
  [ -e disk/.main.c.link999999999-0 ] && fail "$program: the journal is still there"
done
umount disk
exit $failed
