#!/bin/bash
# The desktop program ended by a signal while a script waits for the debugged
# program to stop: it says the wait was interrupted and what stopped it,
# exits with 128 + the signal's number and leaves no scratch folder.
#   desktop_signals.sh VEK PROGRAM.c WORK_DIR
set -u
vek=$1 program=$2 work=$3
rm -rf "$work"
mkdir -p "$work/settings" "$work/tmp"
cd "$work"
cp "$program" forever.c
printf 'open forever.c\ncommand Compile/Compile\ncommand Run/Run (Checked)\nwait-stop 30\n' > signals.vks
failed=0
for signal in INT TERM; do
  number=$(kill -l "$signal")
  TMPDIR="$work/tmp" "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script signals.vks \
    > out.txt 2> err.txt &
  pid=$!
  # The compile has ended when its map is written; the wait begins after it.
  for _ in $(seq 600); do
    ls "$work"/tmp/vekstage.*/forever.map > /dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 3
  kill -s "$signal" "$pid"
  for _ in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "SIG$signal: vek still runs 30 s after the signal"; kill -KILL "$pid"; failed=1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne $((128 + number)) ]; then
    echo "SIG$signal: exit $status, not $((128 + number))"; cat err.txt; failed=1
  fi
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
exit $failed
