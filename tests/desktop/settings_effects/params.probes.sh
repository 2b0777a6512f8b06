# The compiler parameter file's group: its own programs and probes.

# Pointers of two types put into each other.
printf 'int *p;\nchar *q;\nmain()\n{\n   p = q;\n   q = p;\n}\n' > pointers.c

# The image for the Z180, whatever the row's processor.
probe_s_z180bin() {
  cpu=z180
  probe_s_bin "$@"
}
probe_d_z180bin() {
  printf '[%s\\Quillon]\n"Assume Quendle CPU"=dword:00000000\n' "$key" >> run/vek.reg
  probe_d_bin "$@"
}
# The files a Compile to File leaves beside the program.
probe_d_files() {
  desktop_image "$1"
  (cd run && ls "$(basename "$1" .c)".*)
  rm -f "$bin"
}
# A program that takes memory from the heap: its start-up code hands the heap
# to bfree.
printf 'main()\n{\n   char *p;\n   p = malloc(10);\n}\n' > heap.c

# A value of vek.cfg as the row wrote it (hexadecimal).
cfg_value() { sed -n "s/^$1 *= *//p" run/vek.cfg; }
# The script lines that open an option dialog from its menu and, as a person
# does, Tab to a field, step it once with Up and press Enter.
dialog_by_keys() {  # COMMAND TABS
  printf 'command %s\nwait-idle\n' "$1"
  i=0
  while [ "$i" -lt "$2" ]; do echo 'key Tab'; i=$((i + 1)); done
  printf 'key Up\nkey Return\nwait-idle\n'
}
# Memory Map's Aux Stack stepped by keys: the compile right after it, and the
# next start over the file that Save Options wrote, build the image of the
# stepped value written into vek.cfg.
probe_d_mapkeys() {
  stepped=$(printf '%x' $((0x$(cfg_value astk) + 0x10)))
  { printf 'open %s\n' "$1"; dialog_by_keys Options/Memory... 1
    printf 'command Compile/Compile to File\nwait-idle\ncommand Options/Save Options\nquit\n'; } > run/script.vks
  desktop may-fail
  for run in dialog next stepped; do
    [ "$run" != stepped ] || printf 'astk  = %s\n' "$stepped" > run/vek.cfg
    [ "$run" = dialog ] || desktop_image "$1"
    bin=$(ls run/"$(basename "$1" .c)".BIN 2>/dev/null) || fail "no image was written:" run/out.txt
    md5sum < "$bin" > "run/$run.md5"
    rm -f "$bin"
  done
  cmp -s run/dialog.md5 run/stepped.md5 || fail "the dialog's Aux Stack step does not build the image of astk $stepped"
  cmp -s run/next.md5 run/stepped.md5 || fail "the next start does not build what the dialog set"
  cat run/dialog.md5
}
# Reserve's Xmem Reserve stepped by keys, Save Options, and what the dialog
# shows at the next start.
probe_d_reservekeys() {
  stepped=$((0x$(cfg_value logxs) + 0x100))
  { printf 'open %s\n' "$1"; dialog_by_keys Options/Reserve... 1
    printf 'command Options/Save Options\nquit\n'; } > run/script.vks
  desktop
  printf 'command Options/Reserve...\nanswer cancel\nquit\n' > run/script.vks
  desktop
  grep -q "^  xmemReserve=$stepped\$" run/out.txt || fail "the next start does not show the stepped $stepped:" run/out.txt
  grep '^  ' run/out.txt
}
# The trailer lines of the download listing the stage tool's compile keeps.
probe_s_trailer() {
  # shellcheck disable=SC2046
  (cd run && "$vekstage" compile --cpu "$cpu" --no-cache --epoch 0 $(stage_project) --out out "$1" > out.txt 2>&1) || true
  grep -h '^\*' run/out/"$(basename "$1" .c)".rom || echo "no listing"
  rm -rf run/out
}
