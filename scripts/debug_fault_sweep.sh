#!/bin/sh
# The whole fault sweep of the debugger: a session that uses every command of
# the stage tool's debug script language, with every frame of it in turn lost,
# doubled, delayed and damaged, in each direction, on a pseudo-terminal and
# over TCP, on both processors (16 cases of some hundred sessions each); and
# the first frame of every kind under every fault, every step doubled and
# every watch registration spoilt (4 cases). Each session must show the
# undisturbed transcript with status 0 (the program's output lines may stand
# elsewhere among the others: output is shown as it arrives) or end with a
# numbered link error; the figures of each case are printed at the end.
#
#   scripts/debug_fault_sweep.sh [BUILD_DIR]
#     BUILD_DIR  a sanitizer build's tree (default build/asan) with its tests built
#     JOBS=N     cases side by side (default 4)
#     STRIDE=N   every Nth frame only (default 1: every frame)
#
# `make test` runs six frames a direction of the same cases (ctest
# debug_faults/*), and the steps, the watches and one fault a kind on two of
# the four lines and processors (ctest debug_commands/*).
set -eu
build=${1:-build/asan}
jobs=${JOBS:-4}
binary=$build/bin/test_board
[ -x "$binary" ] || { echo "debug_fault_sweep: no $binary: build the tests first" >&2; exit 2; }
logs=$(mktemp -d "${TMPDIR:-/tmp}/debug-fault-sweep.XXXXXX")
cases=""
for line in Pty Tcp; do
  for cpu in Quendle Z180; do
    cases="$cases Lines/AllCommands.*/${line}${cpu}"
    for fault in drop double delay corrupt; do
      cases="$cases Lines/DebugUnderFaults.*/${line}${cpu}_${fault}"
    done
  done
done
export VEK_FAULT_EVERY_FRAME=${STRIDE:-1} VEK_FAULT_EVERY_KIND=1 VEK_NO_CACHE=1
printf '%s\n' $cases | xargs -P "$jobs" -I CASE sh -c \
  'log="$1/$(echo "$2" | tr "/*." "___")"; "$0" --gtest_filter="$2" > "$log.log" 2>&1; echo "$?" > "$log.status"' \
  "$binary" "$logs" CASE
status=0
for c in $cases; do
  log="$logs/$(echo "$c" | tr '/*.' '___')"
  result=$(cat "$log.status")
  summary=$(grep -E '^(debug .* sessions spoilt|every kind:)' "$log.log" | tr '\n' ' ' || true)
  printf '%-44s %s%s\n' "$c" "${summary:-no summary}" "$([ "$result" = 0 ] && echo '' || echo ' FAILED')"
  [ "$result" = 0 ] || status=1
done
echo "logs: $logs"
exit $status
