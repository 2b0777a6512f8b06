#!/bin/sh
# Runs every unit-test executable of a build in shuffled order, COUNT orders in
# a row in one process each (--gtest_repeat: the seed goes up by one each
# time), from SEED on; prints each that fails and ends with 1 when any did.
# Tests that make test runs alone, one per process, are left out: the pane
# screenshots and the board's loads through the fault relay (minutes each).
# usage: scripts/shuffle_tests.sh BUILD_DIR [SEED [COUNT [JOBS]]]
set -u
build=$(cd "$1" && pwd)  # absolute: each test runs from its own folder
seed=${2:-1}
count=${3:-10}
jobs=${4:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
logs="$build/shuffle-logs"
rm -rf "$logs" && mkdir -p "$logs"
ls "$build"/bin/test_* | xargs -P "$jobs" -I{} sh -c '
  name=$(basename "$1")
  cd "$2/tests" &&
  QT_QPA_PLATFORM=offscreen VEK_NO_CACHE=1 LSAN_OPTIONS=suppressions="$3/tests/gui_widgets/lsan.supp" \
    "$1" --gtest_shuffle --gtest_random_seed="$4" --gtest_repeat="$5" --gtest_filter=-PaneScreenshot.*:Lines/LoadUnderFaults.* \
    > "$6/$name.log" 2>&1 && echo "passed $name" || echo "FAILED $name (see $6/$name.log)"
' sh {} "$build" "$here" "$seed" "$count" "$logs" | tee "$logs/summary.txt"
! grep -q '^FAILED' "$logs/summary.txt"
