#!/usr/bin/env bash
# Runs every fuzz target for a bounded time. Crashes and time-outs are kept in
# fuzz-artifacts/; the script ends with 1 when any target had one.
# tests/fuzz/NAME.dict, when present, is the target's dictionary of tokens.
# usage: scripts/fuzz.sh BUILD_DIR [SECONDS [NAME=SECONDS ...]]
# NAME=SECONDS gives target fuzz_NAME its own time in place of SECONDS.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
declare -A own_seconds=()
for entry in "$@"; do
  case $entry in
    *=*[!0-9]* | =* | *=) echo "fuzz.sh: '$entry' is not NAME=SECONDS" >&2; exit 2 ;;
    *=*) own_seconds[${entry%%=*}]=${entry#*=} ;;
    *) echo "fuzz.sh: '$entry' is not NAME=SECONDS" >&2; exit 2 ;;
  esac
  [ -x "$build/tests/fuzz/fuzz_${entry%%=*}" ] || { echo "fuzz.sh: no target fuzz_${entry%%=*}" >&2; exit 2; }
done
mkdir -p fuzz-artifacts
found=0
failed=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  short=${name#fuzz_}
  duration=${own_seconds[$short]:-$seconds}
  corpus="tests/fuzz/corpus/$short"
  work="build/fuzz-corpus/$short"
  mkdir -p "$work"
  echo "== $name for ${duration}s"
  dict="tests/fuzz/$short.dict"
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  options=()
  [ -f "$dict" ] && options+=(-dict="$dict")
  # A finding ends only its own target's run; the others still run.
  "$target" -max_total_time="$duration" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz-artifacts/${name}-" "${options[@]}" "${args[@]}" || failed+=("$name")
done
[ "$found" -eq 1 ] || echo "no fuzz targets built"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]} (see fuzz-artifacts/)" >&2
  exit 1
fi
