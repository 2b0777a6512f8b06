# A line put into a section of the settings file or the project file, for
# the probes that need a second option beside the row's own. Both files read
# a section where it first stands, so the line goes into that section.
# shellcheck shell=sh disable=SC2154  # key: set by run.sh

# Puts LINE at the head of HEADER's first section of FILE (the section made
# at the end when there is none), unless that section holds KEY already
# (KEY as it starts its line: '"Name"=' in the settings file, 'Name=' in the
# project file).
put_line() {  # FILE HEADER KEY LINE
  # (awk -v would take the backslashes of a header as escapes)
  H=$2 K=$3 awk '
    /^\[/ { inside = ($0 == ENVIRON["H"] && !done); if (!inside && was) done = 1; was = inside }
    inside && index($0, ENVIRON["K"]) == 1 { found = 1 }
    END { exit !found }' "$1" && return 0
  if grep -qxF "$2" "$1"; then
    H=$2 L=$4 awk '{ print } $0 == ENVIRON["H"] && !put { print ENVIRON["L"]; put = 1 }' "$1" > "$1.new"
    mv "$1.new" "$1"
  else
    printf '%s\n%s\n' "$2" "$4" >> "$1"
  fi
}
# The same in run/vek.reg's section of the program's settings key.
put_reg() {  # SECTION NAME VALUE
  put_line run/vek.reg "[$key\\$1]" "\"$2\"=" "\"$2\"=$3"
}
# The same in run/p.vkp.
put_vkp() {  # SECTION KEY VALUE
  put_line run/p.vkp "[$1]" "$2=" "$2=$3"
}
