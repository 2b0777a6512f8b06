#!/usr/bin/env bash
# Runs every fuzz target for a bounded time. Crashes are kept in fuzz-artifacts/.
# tests/fuzz/NAME.dict, when present, is the target's dictionary of tokens.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
mkdir -p fuzz-artifacts
found=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  corpus="tests/fuzz/corpus/${name#fuzz_}"
  work="build/fuzz-corpus/${name#fuzz_}"
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  dict="tests/fuzz/${name#fuzz_}.dict"
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  options=()
  [ -f "$dict" ] && options+=(-dict="$dict")
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz-artifacts/${name}-" "${options[@]}" "${args[@]}"
done
[ "$found" -eq 1 ] || echo "no fuzz targets built"
