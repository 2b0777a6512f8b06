#!/bin/sh
# The desktop program's script mode with hostile inputs: a folder or an
# endless file as the script (status 3), a bare settings file name (the
# projects beside it in the working folder), a PDF that cannot be written (a
# failed line), a settings file that is none (kept aside, said), every
# numeric setting at a DWORD's limits (the program starts), and SIGINT
# during a script (the window closes without asking, the unsaved editor named,
# status 130).
# usage: hostile_inputs.sh VEK WORKDIR SOURCE_DIR
set -eu
vek=$1
work=$2
source=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$vek" --platform offscreen "$@"; }

# A folder and an endless file as the script.
mkdir folder
for script in folder /dev/zero; do
  status=0
  run --settings "$work/s.reg" --script "$script" 2> err.txt || status=$?
  [ "$status" = 3 ] || fail "--script $script: status $status"
  grep -q "^vek: $script: cannot read: " err.txt || fail "--script $script: $(cat err.txt)"
done
grep -q 'longer than 16777216 bytes' err.txt || fail "/dev/zero: $(cat err.txt)"

# A bare settings file name: the settings and the projects in the working folder.
mkdir bare && cd bare
printf 'quit\n' > quit.vks
run --settings st.reg --script quit.vks || fail "bare settings name: status $?"
for made in st.reg default.vkp factory.vkp; do [ -s "$made" ] || fail "bare settings name: no $made"; done
cd ..

# A PDF that cannot be written fails its line.
printf 'int x;\n' > f.c
printf 'open f.c\nprint-to-pdf %s/no/such/dir/x.pdf\n' "$work" > pdf.vks
status=0
run --settings "$work/s.reg" --script pdf.vks > out.txt 2> err.txt || status=$?
[ "$status" = 1 ] || fail "print-to-pdf: status $status"
grep -q "cannot print to $work/no/such/dir/x.pdf" err.txt || fail "print-to-pdf: $(cat err.txt)"
grep -q 'printed' out.txt && fail "print-to-pdf: $(cat out.txt)"

# A settings file that is none: kept aside, said, and the run goes on.
head -c 300 /dev/urandom > bad.reg
cp bad.reg bad.orig
run --settings "$work/bad.reg" --script bare/quit.vks 2> err.txt || fail "bad settings: status $?"
cmp -s bad.orig bad.reg.bad || fail "bad settings: not kept aside"
# The report is the English module's text for it, with the two names.
kept_aside=$(awk -F '\t' '$1 == 1206 { print $4 }' "$source"/resources/english/*.msg)
[ -n "$kept_aside" ] || fail "no text 1206"
# shellcheck disable=SC2059
grep -qxF "vek: $(printf "$kept_aside" "$work/bad.reg" "$work/bad.reg.bad")" err.txt ||
  fail "bad settings: $(cat err.txt)"

# Every numeric setting at a DWORD's limits (each value the program writes
# made the largest, then the smallest): the program starts and ends as ever.
run --settings "$work/limits.reg" --script bare/quit.vks || fail "limits: first start: status $?"
grep -q '=dword:' limits.reg || fail "limits: no numbers written"
for limit in 7fffffff 80000000; do
  sed "s/=dword:[0-9a-f]*/=dword:$limit/" limits.reg > limits-$limit.reg
  status=0
  run --settings "$work/limits-$limit.reg" --script bare/quit.vks 2> err.txt || status=$?
  [ "$status" = 0 ] || fail "limits $limit: status $status; $(cat err.txt)"
done

# SIGINT while a script runs: it ends as the close does, asking nothing. The
# script takes pictures long after its edit (the first one shows the edit done).
{
  printf 'open f.c\ntype abc\n'
  i=0
  while [ $i -lt 3000 ]; do printf 'screenshot shot.png\n'; i=$((i + 1)); done
} > long.vks
"$vek" --platform offscreen --settings "$work/int.reg" --script long.vks > out.txt 2> err.txt &
pid=$!
tries=0
until [ -s shot.png ]; do
  tries=$((tries + 1))
  [ $tries -lt 600 ] || { kill $pid; fail "SIGINT: the script did not type"; }
  sleep 0.1
done
kill -INT $pid
status=0
wait $pid || status=$?
[ "$status" = 130 ] || fail "SIGINT: status $status; $(cat err.txt)"
grep -q "^vek: long.vks: stopped by SIGINT before line [0-9]*; the program closes without asking$" err.txt ||
  fail "SIGINT: $(cat err.txt)"
grep -q "^vek: .*f.c: changes not saved$" err.txt || fail "SIGINT: $(cat err.txt)"
[ "$(cat f.c)" = 'int x;' ] || fail "SIGINT: f.c was changed"
[ -s int.reg ] || fail "SIGINT: the settings were not written"
echo "hostile inputs: all passed"
