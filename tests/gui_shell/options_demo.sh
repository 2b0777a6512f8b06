#!/bin/sh
# Runs examples/options-demo.vks in a fresh folder beside a simulated board
# that answers the discovery on loopback, named in the settings.
# options_demo.sh VEK VEKSTAGE SOURCE_DIR WORK_DIR PLATFORM
set -u
vek=$1 vekstage=$2 source=$3 work=$4 platform=$5
rm -rf "$work" && mkdir -p "$work/settings" && cd "$work" || exit 1
# A copy: a compile leaves its map and debug points beside the source.
cp -R "$source/examples" examples
"$vekstage" board --tcp 0 --udp 0 > board.out 2> board.err &
board=$!
trap 'kill $board 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q '^udp: ' board.out && break; sleep 0.1; done
udp=$(sed -n 's/^udp: //p' board.out)
[ -n "$udp" ] || { echo "the simulated board did not start" >&2; cat board.err >&2; exit 1; }
key='Software\Ternwick\VEK\Quendle\7.25P\Quillon Communications'
printf '[%s]\n"Discovery Address"="127.0.0.1"\n"Discovery Port"=dword:%08x\n' "$key" "$udp" > settings/vek.reg
"$vek" --platform "$platform" --settings "$work/settings/vek.reg" --script examples/options-demo.vks
