#!/usr/bin/env bash
# The program's main job until the desktop program exists: the stage tool on the bundled example.
set -euo pipefail
build=${1:-build/release}
stage="$build/bin/vekstage"
echo "== vekstage addr examples/addresses.txt"
"$stage" addr examples/addresses.txt
