# The processor of compiles and the board of a targetless compile: its
# programs and probes.
# shellcheck shell=sh disable=SC1091,SC2154  # tables: set by run.sh
. "$tables/section_lines.sh"

# The board macros that a targetless compile defines, kept in the program.
cat > board.c <<'C'
long v[5];
main()
{
   v[0] = _BOARD_TYPE_;
   v[1] = _CPU_ID_;
   v[2] = _CRYSTAL_SPEED_;
   v[3] = _RAM_SIZE_;
   v[4] = _FLASH_SIZE_;
}
C

# Targetless Compile of the program for the project's board: the simulated
# Quendle board where the row leaves a key out. The image's checksum.
probe_d_targetless() {
  put_vkp "Targetless Compile" "Board ID" 0x0a01
  put_vkp "Targetless Compile" "CPU ID" 0
  put_vkp "Targetless Compile" "Crystal Speed MHz" 18.4320
  put_vkp "Targetless Compile" "RAM Size KBytes" 512
  put_vkp "Targetless Compile" "Flash Size KBytes" 512
  put_vkp "Targetless Compile" "Description" "Simulated Quendle board"
  printf 'open %s\ncommand Compile/Targetless Compile\nwait-idle\nquit\n' "$1" > run/script.vks
  desktop
  image=$(ls "run/$(basename "$1" .c)".bin 2>/dev/null) || fail "no image was written:" run/out.txt
  md5sum < "$image"
  rm -f "$image"
}
# The assembly window at the program's first stop (on the simulated board
# of the processor compiled for).
probe_d_assembly() {
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Inspect/Assembly Window\nprint-window assembly\ncommand Run/Stop Debugging\nquit\n' "$1" > run/script.vks
  desktop
  grep '^ ' run/out.txt
}
