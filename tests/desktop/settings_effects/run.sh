#!/bin/sh
# What each stored option changes, from where it is kept to what it acts on.
# The options are split in groups; a group GROUP has here:
#   GROUP.rows       one row per option value pair:
#                    STORE|SECTION|KEY|VALUE A|VALUE B|PROBE|PROGRAM|TOOLS[|PROJECT]
#                    STORE reg (the settings file), vkp (the project file) or
#                    cfg (the compiler's parameter file, SECTION "Compiler
#                    Parameters");
#                    values as the store writes them; PROBE names the probe
#                    functions probe_d_PROBE (the desktop program, by script)
#                    and probe_s_PROBE (the stage tool); TOOLS d and/or s (Q: on the Quendle only);
#                    PROJECT more project lines (\n between them).
#   GROUP.probes.sh  the group's own programs and probes (optional).
#   GROUP.why        SECTION|KEY|why, for options that act on nothing these
#                    programs can show here (* stands for any section).
#   GROUP.open       SECTION|KEY|what would show it, for options with no row yet.
# A row fails when its two values give the same result. The group
# "inventory" checks that every option the two files hold, as the desktop
# program writes them, has a row, a why or an open line.
# Lines starting with # in the tables are comments.
# GROUP-z180 runs a group's rows for the Z180 (the desktop's Assume Quendle
# CPU off, the stage tool's --cpu z180), but for rows whose TOOLS hold Q
# (they act on the Quendle only).
#   run.sh VEK VEKSTAGE SOURCE_DIR WORK_DIR GROUP[-z180] [ROW_FILTER]
set -eu
vek=$1 vekstage=$2 source=$3 work=$4 group=${5%-z180} only=${6:-}
cpu=quendle
[ "$group" = "$5" ] || cpu=z180
tables=$(cd "$(dirname "$0")" && pwd -P)
rm -rf "$work" && mkdir -p "$work" && cd "$work"
work=$(pwd -P)
export VEK_NO_CACHE=1
key='Software\Ternwick\VEK\Quendle\7.25P'

. "$tables/lib.sh"
[ ! -f "$tables/$group.probes.sh" ] || . "$tables/$group.probes.sh"

table() {  # FILE...: the lines of the tables that exist, without comments
  for file in "$@"; do [ ! -f "$file" ] || cat "$file"; done | grep -v '^#' | grep -v '^$' || true
}

# The file a value's probe result is kept in.
seen() { printf '%s.seen' "${1:-empty}" | tr '/' '_'; }

mkdir -p run
cp own.dir missing.dir sc.lib run/

if [ "$group" = inventory ]; then
  # The desktop program writes every option it holds on quitting: with a
  # file closed (a recent file) and one open.
  write_reg "" "" ""
  write_vkp "" "" ""
  cp plain.c errors.c run/
  # Save Options (98) writes the compiler's parameter file too.
  printf 'open errors.c\ncommand File/Close\nopen plain.c\ncommand 98\nquit\n' > run/script.vks
  desktop
  [ -s run/vek.cfg ] || fail "no parameter file was written:" run/out.txt
  {
    sed -n 's/^\([a-z]*\) *=.*/Compiler Parameters|\1/p' run/vek.cfg
    sed -n 's/^\[.*\\\(.*\)\]$/\1/p; s/^"\([^"]*\)"=.*/\1/p' run/vek.reg | awk '/^Quillon|^Quendle/ { s = $0; next } { print s "|" $0 }'
    sed -n 's/^\[\(.*\)\]$/\1/p; s/^\([^=]*\)=.*/\1/p' run/p.vkp | awk '/^(COMM|DEFINES|Compiler Options|Debug Options|Include BIOS|Include RST 28|Targetless Compile|Output File|Quillon Files|MRU File List|MRU [0-9]|Open Files|OpenFile [0-9]+)$/ { s = $0; next } { print s "|" $0 }' |
      sed 's/^OpenFile [0-9]*|.*/OpenFile n|*/; s/^MRU [0-9]|.*/MRU n|*/'
  } | sed 's/|CustomColor[0-9]*$/|CustomColor/; s/^Quillon Recent Files|\(File\|Place\) [A-Z]$/Quillon Recent Files|\1 X/' | sort -u > run/held.txt
  table "$tables"/*.rows | awk -F'|' '{ print $2 "|" $3 }' > run/known.txt
  table "$tables"/*.why "$tables"/*.open | awk -F'|' '{ print $1 "|" $2 }' >> run/known.txt
  missing=$(while IFS='|' read -r section name; do
    grep -qxF "$section|$name" run/known.txt || grep -qxF "*|$name" run/known.txt ||
      grep -qxF "$section|*" run/known.txt || echo "$section|$name"
  done < run/held.txt)
  [ -z "$missing" ] || fail "options held with no row and no reason:
$missing"
  echo "rows: $(table "$tables"/*.rows | wc -l); no row yet: $(table "$tables"/*.open | wc -l) options;" \
    "acting nowhere here: $(table "$tables"/*.why | wc -l)"
  exit 0
fi

table "$tables/$group.rows" > run/rows.txt
[ -s run/rows.txt ] || fail "no rows for the group $group"
while IFS='|' read -r store section name a b probe program tools extra; do
  case "$name" in *"$only"*) ;; *) continue ;; esac
  case "$cpu$tools" in z180*Q*) continue ;; esac
  for tool in d s; do
    case $tools in *$tool*) ;; *) continue ;; esac
    for value in "$a" "$b"; do
      write_reg "" "" ""
      write_vkp "" "" ""
      rm -f run/vek.cfg
      # A project's own library directory file names sc.lib.
      [ "$program" != sc.c ] || [ "$name" = "Use Lib File" ] || printf '[Quillon Files]\nUse Lib File=1\nLIB File=own.dir\n' > run/p.vkp
      case $store in
        reg) write_reg "$section" "$name" "$value" ;;
        # As the program writes it: the key padded to six, then "= " (a
        # six-letter key followed by a blank is not read).
        cfg) printf '%-6s= %s\n' "$name" "$value" > run/vek.cfg ;;
        vkp)
          if [ "$name" = "Use Lib File" ]; then
            printf '[Quillon Files]\nUse Lib File=%s\nLIB File=own.dir\n' "$value" > run/p.vkp
          elif [ "$name" = "LIB File" ] || [ "$name" = "BIOS File" ]; then
            # Its Use switch on: an empty name builds nothing.
            printf '[Quillon Files]\nUse %s=1\n%s=%s\n' "$(echo "$name" | sed 's/LIB/Lib/')" "$name" "$value" > run/p.vkp
          else
            write_vkp "$section" "$name" "$value"
          fi ;;
      esac
      # shellcheck disable=SC2059
      [ -z "$extra" ] || printf "$extra\n" >> run/p.vkp
      cp "$program" run/
      (if [ $tool = d ]; then "probe_d_$probe" "$program"; else "probe_s_$probe" "$program"; fi) < /dev/null > "run/$(seen "$value")" 2>&1 ||
        fail "$name=$value: the probe failed:" "run/$(seen "$value")"
    done
    if cmp -s "run/$(seen "$a")" "run/$(seen "$b")"; then
      echo "$name ($store, $tool, $cpu): $a and $b give the same $probe:"
      cat "run/$(seen "$a")"
      exit 1
    fi
    echo "$name ($store, $tool, $cpu): $probe differs"
  done
done < run/rows.txt
