#!/bin/bash
# `vekstage exec` ended by a signal while the program runs: it says which
# signal stopped it, exits with 128 + the signal's number, and leaves no
# scratch folder behind; so does one ended by a signal before it watches for
# signals (while it reads its --stdin). Usage: exec_signals.sh VEKSTAGE PROGRAM.c
set -u
. "$(dirname "$0")/end_by_signal.sh"
stage=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for signal in INT TERM HUP; do
  mkdir -p "$work/tmp"
  # The wait below looks for this run's line, not the last run's.
  rm -f "$work/out" "$work/err"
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

# SIGTERM while exec reads its standard input, before its compile: said once
# the input ends, as a signal during the compile is.
mkdir -p "$work/tmp"
rm -f "$work/input-ends"
( until [ -f "$work/input-ends" ]; do sleep 0.1; done ) |
  TMPDIR="$work/tmp" "$stage" exec --stdin - "$program" > "$work/out" 2> "$work/err" &
pid=$!
# Its process reads from descriptor 0 (system call 0, read).
for _ in $(seq 600); do
  [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$stage")" ] &&
    case $(cat "/proc/$pid/syscall" 2> /dev/null) in "0 0x0 "*) break ;; esac
  sleep 0.1
done
kill -s TERM "$pid"
touch "$work/input-ends"
wait_ended "$pid" 300 "exec SIGTERM before the watch"
status=$?
[ "$status" -eq 143 ] || { echo "SIGTERM before the watch: exit $status, not 143"; failed=1; }
if ! grep -q "^vekstage exec: stopped by SIGTERM" "$work/err"; then
  echo "SIGTERM before the watch: standard error does not say what stopped it:"; cat "$work/err"; failed=1
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
  echo "SIGTERM before the watch: the scratch folder stays:"; ls -A "$work/tmp"; failed=1
fi
exit $failed
