#!/usr/bin/env bash
# The desktop program with the bundled examples: on a display it opens them
# (until the window is closed); without one it runs the desktop demo script and
# the debugger's script on the offscreen platform and prints the screenshots
# they took. Then the stage tool's demos: the bundled C examples compiled with
# the BIOS and run on the simulated board, and its single stages (assemble a
# program, list and run code in the CPU emulator, convert target addresses).
set -euo pipefail
build=${1:-build/release}
stage="$build/bin/vekstage"
vek="$build/bin/vek"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "== vek examples/hello.c examples/costate.c (close the window to go on)"
  "$vek" examples/hello.c examples/costate.c
else
  echo "== vek --script examples/desktop-demo.vks --platform offscreen"
  # A settings file of its own (the demo never touches the user's), fresh
  # each run like the files it saves.
  rm -rf build/screens
  "$vek" --settings build/screens/settings/vek.reg --script examples/desktop-demo.vks --platform offscreen >/dev/null
  echo "== vek --script examples/desktop-debug.vks --platform offscreen (the simulated board)"
  mkdir -p build/screens
  "$vek" --settings build/screens/settings-debug/vek.reg --script examples/desktop-debug.vks --platform offscreen \
    > build/screens/debug-script.txt
  # The register window at the first stop it printed.
  sed -n '/^----------$/,/^PC /p' build/screens/debug-script.txt | sed -n 1,9p
  for picture in build/screens/*.png; do echo "screenshot: $picture"; done
fi
echo
for example in hello float costate; do
  echo "== vekstage exec examples/$example.c"
  "$stage" exec "examples/$example.c"
  echo
done
# A compile writes the image files: the costatement demo's, in a scratch folder.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== vekstage compile --out DIR examples/costate.c"
"$stage" compile --out "$out" examples/costate.c
echo
echo "== vekstage debug --sim --script examples/primes-debug.txt examples/primes.c"
stage_path="$(cd "$(dirname "$stage")" && pwd)/vekstage"
(cd examples && "$stage_path" debug --sim --script primes-debug.txt primes.c)
echo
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
