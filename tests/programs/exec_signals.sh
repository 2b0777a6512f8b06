#!/bin/bash
# `vekstage exec` ended by a signal while the program runs: it says which
# signal stopped it, exits with 128 + the signal's number, and leaves no
# scratch folder behind. Usage: exec_signals.sh VEKSTAGE PROGRAM.c
set -u
stage=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for signal in INT TERM HUP; do
  number=$(kill -l "$signal")
  mkdir -p "$work/tmp"
  TMPDIR="$work/tmp" "$stage" exec "$program" > "$work/out" 2> "$work/err" &
  pid=$!
  # The program prints a line once it runs; the compile comes before.
  for _ in $(seq 600); do
    grep -q running "$work/out" 2> /dev/null && break
    sleep 0.1
  done
  kill -s "$signal" "$pid"
  # A run that goes on after the signal fails the test.
  for _ in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "SIG$signal: exec still runs 30 s after the signal"; kill -KILL "$pid"; failed=1
  fi
  wait "$pid"
  status=$?
  expected="vekstage exec: stopped by SIG$signal after "
  if [ "$status" -ne $((128 + number)) ]; then
    echo "SIG$signal: exit $status, not $((128 + number))"; failed=1
  fi
  if ! grep -q "^$expected[0-9]* cycles$" "$work/err"; then
    echo "SIG$signal: standard error is not '$expected... cycles':"; cat "$work/err"; failed=1
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "SIG$signal: the scratch folder stays:"; ls -A "$work/tmp"; failed=1
  fi
  rm -rf "$work/tmp"
done
exit $failed
