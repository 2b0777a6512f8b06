#!/bin/sh
# Runs examples/lookup-print.vks on the offscreen platform in a fresh folder
# and checks what it printed: the call written, and page counts that are the
# PDF file's own (its page objects counted).
# Usage: lookup_print_demo.sh VEK SOURCE_DIR WORK_DIR
set -e
vek=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
ln -s "$source/examples" examples
"$vek" --platform offscreen --settings "$work/settings/vek.reg" --script examples/lookup-print.vks > out.txt
pdf_pages() { grep -aoE '/Type */Page([^s]|$)' "$1" | wc -l; }
fail() { echo "lookup-print: $*" >&2; cat out.txt >&2; exit 1; }
grep -qx 'lookup: Function: printf' out.txt || fail "no lookup of printf"
grep -qx 'inserted: strcpy(dst,src)' out.txt || fail "no call written"
[ "$(grep -cx ' *strcpy(dst,src)' out.txt)" = 1 ] || fail "the call is not in the editor"
[ "$(grep -cx ' *strcpy' out.txt)" = 1 ] || fail "the undo did not take the call back"
grep -qx 'strcat in .*/string.lib' out.txt || fail "string.lib not listed"
all=$(pdf_pages build/screens/squares.pdf)
[ "$all" -ge 2 ] || fail "the 130 lines on $all page(s)"
grep -qx "printed $all pages to build/screens/squares.pdf" out.txt || fail "printed count is not the PDF's ($all)"
grep -qx "preview: $all pages" out.txt || fail "preview count is not the PDF's ($all)"
range=$(pdf_pages build/screens/squares-pages.pdf)
grep -qx "printed $range page.*" out.txt || fail "the range's count is not the PDF's ($range)"
for picture in lookup-dialog browser preview; do
  [ -s "build/screens/$picture.png" ] || fail "no picture $picture.png"
done
