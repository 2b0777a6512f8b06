#!/bin/sh
# Runs examples/desktop-debug.vks in the desktop program on the offscreen
# platform against a board, in a fresh folder, and checks what it printed.
#   run_debug_script.sh VEK VEKSTAGE SOURCE_DIR WORK_DIR MODE
# MODE: quendle, z180 (the simulated board in the program), tcp (vekstage
# board --tcp), tcp-pass (the same with a pass phrase), pty (vekstage board
# --pty), xvfb (quendle under a virtual X server).
set -eu
vek=$1 stage=$2 source=$3 work=$4 mode=$5
rm -rf "$work"
mkdir -p "$work/settings"
cd "$work"
# A copy: a compile leaves its map and debug points beside the source.
cp -R "$source/examples" examples
script=examples/desktop-debug.vks
board=
trap 'if [ -n "$board" ]; then kill "$board" 2>/dev/null || true; fi' EXIT

# Starts the stage tool's board and waits for the line that names its end.
start_board() {
  "$stage" board "$@" > board.txt 2>&1 &
  board=$!
  for _ in $(seq 1 100); do
    if grep -q "^\(tcp\|pty\): " board.txt; then return 0; fi
    sleep 0.1
  done
  echo "the board did not start:"; cat board.txt
  exit 1
}

case "$mode" in
  quendle | xvfb) ;;
  z180)
    # The program's processor: the Quendle switch off.
    { echo "command Options/Assume Quendle CPU"; cat "$script"; } > z180.vks
    script=z180.vks ;;
  tcp)
    start_board --tcp 0
    port=$(sed -n 's/^tcp: //p' board.txt)
    printf '[COMM]\nuse TCP=1\nNet Address=127.0.0.1\nTCP Port=%s\n' "$port" > settings/default.vkp
    # The status bar names where the link goes.
    { echo "expect-status message 127.0.0.1: $port"; cat "$script"; } > tcp.vks
    script=tcp.vks ;;
  tcp-pass)
    # A board that asks for a pass phrase: typed into the program's dialog.
    echo "the board's phrase" > phrase.txt
    start_board --tcp 0 --pass-phrase-file phrase.txt
    port=$(sed -n 's/^tcp: //p' board.txt)
    printf '[COMM]\nuse TCP=1\nNet Address=127.0.0.1\nTCP Port=%s\n' "$port" > settings/default.vkp
    sed "s|^command Compile/Compile\$|&\ntype the board's phrase\nanswer ok|" "$script" > tcp-pass.vks
    script=tcp-pass.vks ;;
  pty)
    start_board --pty
    device=$(sed -n 's/^pty: //p' board.txt)
    # A pseudo-terminal has no DSR line to verify.
    printf '[COMM]\nVerify DSR=0\n' > settings/default.vkp
    printf '[Software\\Ternwick\\VEK\\Quendle\\7.25P\\Quillon Communications]\n"Serial Device"="%s"\n' \
      "$device" > settings/vek.reg
    { echo "expect-status message $device: 115200"; cat "$script"; } > pty.vks
    script=pty.vks ;;
  *) echo "no mode $mode"; exit 2 ;;
esac

if [ "$mode" = xvfb ]; then
  # The pictures as a real X server draws them.
  xvfb-run -a -s '-screen 0 1280x1024x24' "$vek" --platform xcb --settings "$work/settings/vek.reg" \
    --script "$script" > out.txt
else
  "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script "$script" > out.txt
fi
cat out.txt
# The register changed in its window, the program's count, the pictures.
grep -q "^DE  [0-9A-F]\{4\}  DE' 1234$" out.txt
grep -q "^15$" out.txt
test -s build/screens/debug-layout.png
test -s build/screens/debug-register-dialog.png
