#!/usr/bin/env bash
# Runs every fuzz target for a bounded time. Crashes are kept in fuzz-artifacts/.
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
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz-artifacts/${name}-" "${args[@]}"
done
[ "$found" -eq 1 ] || echo "no fuzz targets built"
