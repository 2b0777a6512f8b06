#!/bin/sh
# The whole fault sweep of the debugger: a session that uses every command of
# the stage tool's debug script language, with every frame of it in turn lost,
# doubled, delayed, damaged and overtaken by the next frame, in each
# direction, on a pseudo-terminal and over TCP, on both processors (20 cases
# of some hundred sessions each); and the first frame of every kind under
# every fault and overtaken, every step doubled and every watch registration
# spoilt (4 cases); and the desktop program's
# debugger on a pseudo-terminal and over TCP, every frame of a session with
# watches under every fault (4 cases). Each session must show the
# undisturbed transcript with status 0 (the program's output lines may stand
# elsewhere among the others: output is shown as it arrives) or end with a
# numbered link error; the figures of each case are printed at the end.
#
#   scripts/debug_fault_sweep.sh [BUILD_DIR]
#     BUILD_DIR  a sanitizer build's tree (default build/asan) with its tests built
#     JOBS=N     processes side by side (default 4)
#     SHARDS=N   processes that share each case's frames (default 1)
#     STRIDE=N   every Nth frame only (default 1: every frame)
#
# `make test` runs six frames a direction of the stage tool's cases (ctest
# debug_faults/*), the steps, the watches, every kind overtaken and one
# fault a kind on two of the four lines and processors (ctest
# debug_commands/*), and the desktop's watch frames around its second stop
# and its run and step requests overtaken (ctest desktop_debug_faults/*).
set -eu
build=${1:-build/asan}
jobs=${JOBS:-4}
binary=$build/bin/test_board
[ -x "$binary" ] || { echo "debug_fault_sweep: no $binary: build the tests first" >&2; exit 2; }
shards=${SHARDS:-1}
logs=$(mktemp -d "${TMPDIR:-/tmp}/debug-fault-sweep.XXXXXX")
cases=""
runs=""
for line in Pty Tcp; do
  for cpu in Quendle Z180; do
    cases="$cases Lines/AllCommands.*/${line}${cpu}"
    runs="$runs Lines/AllCommands.*/${line}${cpu}@0/1"
    for fault in drop double delay corrupt reorder; do
      c="Lines/DebugUnderFaults.*/${line}${cpu}_${fault}"
      cases="$cases $c"
      i=0
      while [ "$i" -lt "$shards" ]; do runs="$runs $c@$i/$shards"; i=$((i + 1)); done
    done
  done
done
# The desktop program's debugger on both lines and processors.
for line in Pty Tcp; do
  for cpu in Quendle Z180; do
    c="${line}/DesktopUnderFaults.SpoiltFrames*/${cpu}"
    cases="$cases $c"
    i=0
    while [ "$i" -lt "$shards" ]; do runs="$runs $c@$i/$shards"; i=$((i + 1)); done
  done
done
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/gui_widgets/lsan.supp"
export VEK_FAULT_EVERY_FRAME=${STRIDE:-1} VEK_FAULT_EVERY_KIND=1 VEK_NO_CACHE=1
printf '%s\n' $runs | xargs -P "$jobs" -I RUN sh -c \
  'c=${2%@*}; shard=${2##*@}; log="$1/$(echo "$c" | tr "/*." "___")-$(echo "$shard" | tr / _)";
   VEK_FAULT_SHARD=$shard "$0" --gtest_filter="$c" > "$log.log" 2>&1; echo "$?" > "$log.status"' \
  "$binary" "$logs" RUN
status=0
for c in $cases; do
  base="$logs/$(echo "$c" | tr '/*.' '___')"
  failed=""
  for st in "$base"-*.status; do [ "$(cat "$st")" = 0 ] || failed=" FAILED"; done
  # The figures of a case's processes added up.
  summary=$(cat "$base"-*.log | awk '
    /^debug .* sessions spoilt:/ { name = substr($2, 1, length($2) - 1); n += $3; ok += $6; wrong += substr($9, 2); bad += $14; ms = $(NF - 1) }
    /^every kind:/ { kinds += $3 }
    /^overtaken:/ { overtaken = 1; on += $2; osame += $4 }
    /^desktop sweep:/ { desktop = 1; dn += $3; dwell += $6; dfailed += $9 }
    END {
      if (name != "") printf "debug %s: %d sessions spoilt: %d ended well (%d with a wrong transcript), %d failed; undisturbed %s ms ", name, n, ok, wrong, bad, ms
      if (kinds != "") printf "every kind: %d sessions ", kinds
      if (overtaken) printf "overtaken: %d sessions, %d with the undisturbed transcript ", on, osame
      if (desktop) printf "desktop sweep: %d sessions spoilt: %d ended well, %d failed ", dn, dwell, dfailed
    }')
  printf '%-44s %s%s\n' "$c" "${summary:-no summary}" "$failed"
  [ -z "$failed" ] || status=1
done
echo "logs: $logs"
exit $status
