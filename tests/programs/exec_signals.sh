#!/bin/bash
# `vekstage exec` ended by a signal while the program runs: it says which
# signal stopped it, exits with 128 + the signal's number, and leaves no
# scratch folder behind. Usage: exec_signals.sh VEKSTAGE PROGRAM.c
set -u
. "$(dirname "$0")/end_by_signal.sh"
stage=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for signal in INT TERM HUP; do
  mkdir -p "$work/tmp"
  TMPDIR="$work/tmp" "$stage" exec "$program" > "$work/out" 2> "$work/err" &
  pid=$!
  # The program prints a line once it runs; the compile comes before.
  for _ in $(seq 600); do
    grep -q running "$work/out" 2> /dev/null && break
    sleep 0.1
  done
  # A run that goes on after the signal fails the test.
  end_by_signal "$pid" "$signal" exec || failed=1
  expected="vekstage exec: stopped by SIG$signal after "
  if ! grep -q "^$expected[0-9]* cycles$" "$work/err"; then
    echo "SIG$signal: standard error is not '$expected... cycles':"; cat "$work/err"; failed=1
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "SIG$signal: the scratch folder stays:"; ls -A "$work/tmp"; failed=1
  fi
  rm -rf "$work/tmp"
done
exit $failed
