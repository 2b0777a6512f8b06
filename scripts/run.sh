#!/usr/bin/env bash
# The program's main job until the desktop program exists: the stage tool on
# the bundled examples (assemble a program, list and run code in the CPU
# emulator, convert target addresses).
set -euo pipefail
build=${1:-build/release}
stage="$build/bin/vekstage"
echo "== vekstage asm examples/program.asm"
"$stage" asm examples/program.asm
echo
echo "== vekstage disasm --hex examples/multiply.hex"
"$stage" disasm --hex examples/multiply.hex
echo
echo "== vekstage run --hex examples/multiply.hex"
"$stage" run --hex examples/multiply.hex
echo
echo "== vekstage addr examples/addresses.txt"
"$stage" addr examples/addresses.txt
