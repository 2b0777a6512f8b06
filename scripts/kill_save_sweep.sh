#!/bin/bash
# Kills saves at random moments and checks what is left: `vekstage edit` and
# the desktop program save a file (plain, with a second hard link and a third
# in another folder, or named through a symbolic link to such a file) on a
# small file system of the
# sweep's own, full (room for the new text but not for the file to grow as
# well), under a file-size limit (ulimit -f) that the old text fits and the
# new one does not, or neither. Each run is killed with SIGKILL after a random delay within
# the time an unkilled run takes, or within 60 ms of the moment the save's new
# file appears; the file is then opened again in the stage
# tool's editor, by a name drawn at random from every name that reaches it
# (the one saved through, its other hard links, in its folder and in another
# one, a path through "..", another letter case, the symbolic link), which
# must find its old text or its whole new text, its links kept, nothing left
# beside it and no record of a journal (on a full disk a journal may wait,
# said, while the file holds its old text: room is then made and the next
# open must finish it). Prints the figures; exit status 1 when any run left
# something else.
#   scripts/kill_save_sweep.sh VEKSTAGE VEK [RUNS_PER_CASE [SEED]]
set -u
if [ -z "${VEK_OWN_MOUNTS:-}" ]; then
  export VEK_OWN_MOUNTS=1
  for how in "-m" "-rm"; do
    if unshare $how --propagation private true 2> /dev/null; then
      exec unshare $how --propagation private bash "$0" "$@"
    fi
  done
  echo "kill_save_sweep: no mount namespace can be made here" >&2
  exit 2
fi
stage=$(realpath "$1") vek=$(realpath "$2") runs=${3:-20} RANDOM=${4:-1}
save_script=$(realpath "$(dirname "$0")/../tests/desktop/paste_after_itself.vks")
work=$(mktemp -d)
trap 'umount "$work/disk" 2> /dev/null; rm -rf "$work"' EXIT
# The programs' record of journals (by the files' identities) is the sweep's own.
export XDG_STATE_HOME="$work/state"
journals="$XDG_STATE_HOME/vek/journals"
mkdir -p "$work/disk"
cd "$work"
mount -t tmpfs -o size=4m tmpfs disk || { echo "kill_save_sweep: no tmpfs" >&2; exit 2; }

for i in $(seq 3000); do printf 'static int line_%05d; /* some text to fill the line */\n' "$i"; done > old.c
# Both programs paste the text again after itself and save.
printf 'select 1 1 3001 1\ncopy\ngoto 3001 1\npaste\nsave\n' > edit.txt
printf '# nothing\n' > none.txt

# The file of the kind, holding the old text; the path a program saves.
make_file() {
  rm -rf disk/* disk/.[!.]* "$journals" 2> /dev/null
  cp old.c disk/main.c
  case $1 in
    linked|symlink) ln disk/main.c disk/other.c; mkdir disk/away; ln disk/main.c disk/away/elsewhere.c ;;
  esac
  [ "$1" = symlink ] && ln -s main.c disk/sym.c
}
path_of() { [ "$1" = symlink ] && echo disk/sym.c || echo disk/main.c; }
entries_of() {
  case $1 in
    plain) echo "main.c" ;; linked) echo "away main.c other.c" ;; symlink) echo "away main.c other.c sym.c" ;;
  esac
}
leave_free() {
  local avail
  avail=$(df -k --output=avail disk | tail -1)
  fallocate -l $(((avail - $1) * 1024)) disk/fill
}
# Every name of the file of the kind that an open may use.
names_of() {
  case $1 in
    plain) echo "disk/main.c disk/../disk/main.c disk/MAIN.C" ;;
    linked) echo "disk/main.c disk/other.c disk/away/elsewhere.c disk/../disk/main.c disk/MAIN.C disk/OTHER.C" ;;
    symlink) echo "disk/sym.c disk/main.c disk/other.c disk/away/elsewhere.c disk/../disk/sym.c disk/SYM.C" ;;
  esac
}
pick_name() {  # KIND: one of its names at random
  local names
  read -r -a names <<< "$(names_of "$1")"
  echo "${names[$((RANDOM % ${#names[@]}))]}"
}
limit_kb=unlimited
run_save() {  # PROGRAM PATH: runs the save in the background; $! is its id
  if [ "$1" = edit ]; then
    (ulimit -f $limit_kb && exec "$stage" edit edit.txt "$2") > /dev/null 2>&1 &
  else
    (cd "$work" && ulimit -f $limit_kb &&
      exec "$vek" --platform offscreen --settings "$work/settings/vek.reg" --script "$save_script") \
      > /dev/null 2>&1 &
  fi
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The new texts: what an unkilled save writes.
for program in edit desktop; do
  make_file plain
  run_save $program disk/main.c
  wait $!
  cp disk/main.c "new-$program.c"
  cmp -s old.c "new-$program.c" && { echo "kill_save_sweep: the $program save changes nothing" >&2; exit 2; }
done

total=0 faults=0
printf '%-8s %-8s %-7s %5s %5s %5s %7s %7s\n' program file disk runs old new waited faults
for program in edit desktop; do
  new="new-$program.c"
  # Room for the new text (more than the editor's own check asks: its bytes
  # and two a line), not for the file to grow as well.
  free_kb=$((($(stat -c %s "$new") + 2 * $(wc -l < "$new")) / 1024 + 16))
  for kind in plain linked symlink; do
    for disk in roomy full limited; do
      limit_kb=unlimited
      [ $disk = limited ] && limit_kb=$(($(stat -c %s old.c) / 1024 + 16))
      # The time an unkilled save takes here.
      make_file $kind
      [ $disk = full ] && leave_free $free_kb
      start=$(now_ms)
      run_save $program "$(path_of $kind)"
      wait $!
      span=$(($(now_ms) - start + 1))
      old_n=0 new_n=0 waited=0 bad=0
      for _ in $(seq "$runs"); do
        make_file $kind
        [ $disk = full ] && leave_free $free_kb
        run_save $program "$(path_of $kind)"
        pid=$!
        if [ $((RANDOM % 2)) -eq 0 ]; then
          # Anywhere in the run.
          delay=$((RANDOM % span))
        else
          # Within the save: from the moment its new file appears.
          while kill -0 $pid 2> /dev/null && ! compgen -G 'disk/.main.c.*' > /dev/null; do :; done
          delay=$((RANDOM % 60))
        fi
        sleep "$(printf '0.%03d' $((delay % 1000)))"
        [ $delay -ge 1000 ] && sleep $((delay / 1000))
        kill -KILL $pid 2> /dev/null
        wait $pid 2> /dev/null
        name=$(pick_name $kind)
        "$stage" edit none.txt "$name" > /dev/null 2> open.err
        expected="$(entries_of $kind)"
        [ $disk = full ] && expected="fill $expected"
        left=$(cd disk && ls -A | sort | tr '\n' ' ' | sed 's/ $//')
        fault=""
        if [ "$kind" != plain ] && ! { [ disk/main.c -ef disk/other.c ] && [ disk/main.c -ef disk/away/elsewhere.c ] &&
          [ "$(ls -A disk/away)" = elsewhere.c ]; }; then
          fault="links lost"
        fi
        if cmp -s old.c disk/main.c; then
          outcome=old
        elif cmp -s "$new" disk/main.c; then
          outcome=new
        else
          fault="a text that is neither"
        fi
        if [ -z "$fault" ] && [ "$left" != "$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')" ]; then
          if [ $disk = full ] && [ $outcome = old ] && grep -q "cannot be finished now" open.err; then
            rm -f disk/fill
            "$stage" edit none.txt "$name" > /dev/null 2>&1
            if cmp -s "$new" disk/main.c && [ "$(ls -A disk | wc -l)" -eq $(echo $(entries_of $kind) | wc -w) ] &&
              [ -z "$(ls -A "$journals" 2> /dev/null)" ]; then
              outcome=waited
            else
              fault="a waiting journal not finished once there was room"
            fi
          else
            fault="left beside the file: $left"
          fi
        elif [ -z "$fault" ] && [ -n "$(ls -A "$journals" 2> /dev/null)" ]; then
          fault="the record of a journal that went"
        fi
        if [ -n "$fault" ]; then
          bad=$((bad + 1))
          echo "  $program $kind $disk, killed after $delay ms, opened as $name: $fault" >&2
        else
          case $outcome in old) old_n=$((old_n + 1)) ;; new) new_n=$((new_n + 1)) ;; waited) waited=$((waited + 1)) ;; esac
        fi
      done
      printf '%-8s %-8s %-7s %5d %5d %5d %7d %7d\n' $program $kind $disk "$runs" $old_n $new_n $waited $bad
      total=$((total + runs)) faults=$((faults + bad))
    done
  done
done
echo "$total saves killed, $faults left other than the old or the whole new text"
[ $faults -eq 0 ]
