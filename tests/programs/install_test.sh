#!/bin/bash
# `make install-built` puts the stage tool with its language module and
# target files under a prefix; run from PATH in another folder, the installed
# tool compiles and runs a program. Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make -s -C "$source_dir" install-built BUILD_DIR="$build_dir" PREFIX="$work/prefix" > /dev/null
mkdir "$work/elsewhere"
cp "$source_dir/examples/hello.c" "$work/elsewhere/"
cd "$work/elsewhere"
[ -L "$work/prefix/bin/vekstage" ] || { echo "no link $work/prefix/bin/vekstage"; exit 1; }
actual=$(PATH="$work/prefix/bin:/usr/bin:/bin" vekstage exec hello.c 2>&1)
expected=$(cat "$source_dir/tests/programs/examples/hello.expected")
if [ "$actual" != "$expected" ]; then
  echo "the installed vekstage printed:"; echo "$actual"; exit 1
fi
