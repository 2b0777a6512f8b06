#!/usr/bin/env bash
# The training run of a profile-guided build: the stage tool of the training
# build (its folder is the first argument) compiles generated programs of
# several sizes on both processors and the examples, runs some of them on the
# simulated board and a debugger script; the counts land in the folder the
# build was configured with, emptied first (the second argument).
set -euo pipefail
bin=$1
counts=$2
stage="$bin/vekstage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$counts"
# A cache folder of its own: the run neither reads nor fills the user's.
export XDG_CACHE_HOME="$work/cache"
mkdir -p "$counts"

"$bin/vekspeedprogram" quendle 10000 > "$work/q10000.c"
"$bin/vekspeedprogram" quendle 2500 > "$work/q2500.c"
"$bin/vekspeedprogram" z180 3000 > "$work/z3000.c"
for program in q10000 q2500; do
  "$stage" compile --epoch 0 --out "$work/out" "$work/$program.c" > /dev/null
done
"$stage" compile --cpu z180 --epoch 0 --out "$work/out" "$work/z3000.c" > /dev/null
"$stage" compile --no-cache --epoch 0 --out "$work/out" "$work/q2500.c" > /dev/null
for example in examples/*.c; do
  for cpu in quendle z180; do
    "$stage" compile --cpu "$cpu" --epoch 0 --out "$work/out" "$example" > /dev/null 2>&1 || true
  done
done
for example in hello float costate squares; do
  "$stage" exec "examples/$example.c" < /dev/null > /dev/null
done
"$stage" debug --sim --script examples/primes-debug.txt examples/primes.c > /dev/null
echo "profile counts: $(find "$counts" -name '*.gcda' | wc -l) files"
