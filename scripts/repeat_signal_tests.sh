#!/bin/bash
# Runs the signal tests (the stage tool's exec, load and debug, and the
# desktop program's) COUNT times each, all at once, as a loaded machine runs
# them; prints each run that fails and ends with 1 when any did.
# usage: scripts/repeat_signal_tests.sh BUILD_DIR [COUNT]
set -u
build=$(cd "$1" && pwd)
count=${2:-16}
here=$(cd "$(dirname "$0")/.." && pwd)
logs="$build/signal-logs"
rm -rf "$logs" && mkdir -p "$logs"
program="$here/tests/programs/signals/forever.c"
pids=()
for n in $(seq "$count"); do
  bash "$here/tests/programs/exec_signals.sh" "$build/bin/vekstage" "$program" > "$logs/exec-$n.log" 2>&1 &
  pids+=("$!:exec-$n")
  bash "$here/tests/programs/link_signals.sh" "$build/bin/vekstage" "$program" > "$logs/link-$n.log" 2>&1 &
  pids+=("$!:link-$n")
  LSAN_OPTIONS=suppressions="$here/tests/gui_widgets/lsan.supp" \
    bash "$here/tests/desktop/desktop_signals.sh" "$build/bin/vek" "$program" "$logs/desktop-$n" \
    > "$logs/desktop-$n.log" 2>&1 &
  pids+=("$!:desktop-$n")
done
failed=0
for entry in "${pids[@]}"; do
  if wait "${entry%%:*}"; then
    echo "passed ${entry#*:}"
  else
    echo "FAILED ${entry#*:} (see $logs/${entry#*:}.log)"
    failed=1
  fi
done
exit $failed
