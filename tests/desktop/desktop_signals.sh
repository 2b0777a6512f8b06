#!/bin/bash
# The desktop program ended by a signal while a script waits for the debugged
# program to stop: it says the wait was interrupted and what stopped it,
# exits with 128 + the signal's number and leaves no scratch folder; and
# ended by one without a script, as a close does.
#   desktop_signals.sh VEK PROGRAM.c WORK_DIR
set -u
. "$(dirname "$0")/../programs/end_by_signal.sh"
vek=$1 program=$2 work=$3
rm -rf "$work"
mkdir -p "$work/settings" "$work/tmp"
cd "$work"
cp "$program" forever.c
printf 'open forever.c\ncommand Compile/Compile\ncommand Run/Run (Checked)\nwait-stop 30\n' > signals.vks
failed=0
for signal in INT TERM; do
  rm -f forever.map
  TMPDIR="$work/tmp" "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script signals.vks \
    > out.txt 2> err.txt &
  pid=$!
  # The compile has ended when its map is written beside the source; the
  # wait begins after it.
  for _ in $(seq 600); do
    [ -f "$work/forever.map" ] && break
    sleep 0.1
  done
  sleep 3
  end_by_signal "$pid" "$signal" vek || { cat err.txt; failed=1; }
  if ! grep -q "signals.vks:4: wait-stop 30: interrupted by SIG$signal while waiting for the program to stop" err.txt ||
     ! grep -q "^vek: stopped by SIG$signal$" err.txt; then
    echo "SIG$signal: standard error does not say what stopped it:"; cat err.txt; failed=1
  fi
  if grep -q "did not stop within" err.txt; then
    echo "SIG$signal: the signal is reported as the wait's end:"; cat err.txt; failed=1
  fi
  if ls -d "$work"/tmp/vekstage.* > /dev/null 2>&1; then
    echo "SIG$signal: the scratch folder stays:"; ls -d "$work"/tmp/vekstage.*; failed=1
  fi
  rm -rf "$work/tmp"/vekstage.*
done

# Without a script, SIGTERM and SIGHUP end the program as a close does: the
# project is saved with its open editor (the start's projects are written
# beside the settings before the main window shows; the settings file comes
# with them).
printf 'int x;\n' > open.c
for signal in TERM HUP; do
  rm -rf "$work/plain"
  mkdir -p "$work/plain"
  TMPDIR="$work/tmp" "$vek" --platform offscreen --settings "$work/plain/vek.reg" open.c > out.txt 2> err.txt &
  pid=$!
  for _ in $(seq 600); do
    [ -s "$work/plain/vek.reg" ] && break
    sleep 0.1
  done
  end_by_signal "$pid" "$signal" "vek without a script" || { cat err.txt; failed=1; }
  if ! grep -q "^vek: stopped by SIG$signal$" err.txt; then
    echo "SIG$signal without a script: standard error does not say what stopped it:"; cat err.txt; failed=1
  fi
  if ! grep -qF "=$work/open.c" "$work/plain/default.vkp"; then
    echo "SIG$signal without a script: the project does not keep its open editor:"; cat "$work/plain/default.vkp"
    failed=1
  fi
done
exit $failed
