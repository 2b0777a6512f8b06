#!/bin/sh
# The desktop program under a locale whose decimal mark is a comma: a float
# constant compiles to its value and a watch shows it with a point.
# usage: locale_numbers.sh VEK WORKDIR    (exit 77: no such locale can be made)
set -eu
vek=$1
work=$2
rm -rf "$work" && mkdir -p "$work/locales" && cd "$work"
localedef -i de_DE -f UTF-8 locales/de_DE.UTF-8 >/dev/null 2>&1 || exit 77
cat > prog.c <<'PROGRAM'
float x;
int n;
main()
{
   x = 1.5;
   n = (int)(x * 4.0);
   n = n + 0;
}
PROGRAM
cat > prog.vks <<'SCRIPT'
open prog.c
command Compile/Compile
wait-stop
break prog.c:7
command Run/Run
wait-stop
expect-stop prog.c:7
watch x
watch n
print-window watch
SCRIPT
LOCPATH="$work/locales" LC_ALL=de_DE.UTF-8 "$vek" --platform offscreen --settings "$work/vek.reg" \
  --script prog.vks > out.txt
grep -q '^x  *float  *1\.5$' out.txt
grep -q '^n  *int  *6 (0x0006)$' out.txt
