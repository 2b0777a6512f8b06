#!/bin/bash
# `vekstage load` and `vekstage debug` ended by a signal while the program
# runs on a board: each says which signal stopped it, exits with 128 + the
# signal's number, and leaves no scratch folder behind; debug says that the
# wait for a stop was interrupted. Usage: link_signals.sh VEKSTAGE PROGRAM.c
set -u
. "$(dirname "$0")/end_by_signal.sh"
stage=$1
program=$2
work=$(mktemp -d)
board=
trap '[ -n "$board" ] && kill "$board" 2> /dev/null; rm -rf "$work"' EXIT
failed=0

"$stage" board --tcp 0 > "$work/board" 2> /dev/null &
board=$!
for _ in $(seq 200); do
  grep -q '^tcp: ' "$work/board" 2> /dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^tcp: //p' "$work/board")
printf 'run\nwait-stop\n' > "$work/script"

# Waits until the program runs: load prints its output; debug, whose output
# is buffered, has written the program's map (the compile's end) and then
# waits for the stop.
wait_running() {
  local command=$1
  for _ in $(seq 600); do
    if [ "$command" = load ]; then
      grep -q running "$work/out" 2> /dev/null && return
    elif ls "$work"/tmp/vekstage.*/"$(basename "$program" .c).map" > /dev/null 2>&1; then
      sleep 3
      return
    fi
    sleep 0.1
  done
}

for command in load debug; do
  for signal in INT TERM; do
    mkdir -p "$work/tmp"
    # The wait looks for this run's output, not the last run's.
    rm -f "$work/out" "$work/err"
    if [ "$command" = load ]; then
      TMPDIR="$work/tmp" "$stage" load --tcp "127.0.0.1:$port" "$program" > "$work/out" 2> "$work/err" &
    else
      TMPDIR="$work/tmp" "$stage" debug --tcp "127.0.0.1:$port" --script "$work/script" "$program" \
        > "$work/out" 2> "$work/err" &
    fi
    pid=$!
    wait_running "$command"
    end_by_signal "$pid" "$signal" "$command" || { cat "$work/err"; failed=1; }
    if ! grep -q "^vekstage $command: stopped by SIG$signal$" "$work/err"; then
      echo "$command SIG$signal: standard error does not say what stopped it:"; cat "$work/err"; failed=1
    fi
    if [ "$command" = debug ] && ! grep -q "script line 2: interrupted while waiting for the program to stop" "$work/err"; then
      echo "$command SIG$signal: the wait for the stop is not said to be interrupted:"; cat "$work/err"; failed=1
    fi
    if grep -q "error 5183\|did not stop" "$work/err"; then
      echo "$command SIG$signal: the signal is reported as a failure:"; cat "$work/err"; failed=1
    fi
    if [ -n "$(ls -A "$work/tmp")" ]; then
      echo "$command SIG$signal: the scratch folder stays:"; ls -A "$work/tmp"; failed=1
    fi
    rm -rf "$work/tmp"
  done
done
exit $failed
