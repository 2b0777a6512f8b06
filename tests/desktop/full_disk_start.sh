#!/bin/bash
# The desktop program started on a full disk with no settings file yet (a
# small full tmpfs where one can be mounted, else a file size limit of 0): the
# boxes that say what could not be written wait on nobody in script mode (they
# go to standard error and the script runs to its end), and SIGTERM while such
# a box is open (no script) ends the program with 128 + 15.
#   full_disk_start.sh VEK WORK_DIR
set -u
. "$(dirname "$0")/../programs/end_by_signal.sh"
vek=$(realpath "$1") work=$2
if mountpoint -q "$work/disk" 2> /dev/null; then umount "$work/disk"; fi
rm -rf "$work"
mkdir -p "$work/disk"
cd "$work"
printf '# nothing to do\n' > empty.vks
limit=unlimited
if mount -t tmpfs -o size=256k tmpfs "$work/disk" 2> /dev/null; then
  trap 'umount "$work/disk"' EXIT
  dd if=/dev/zero of="$work/disk/fill" bs=4k 2> /dev/null
else
  limit=0
fi
settings="$work/disk/settings/vek.reg"
# The program, run in the background with the file size limit, which then
# fails its writes (the signal it would raise ignored); its standard error goes
# through a pipe into err.txt (which the limit would keep empty) by a reader
# whose id is in $reader. $! is the program's id.
start_vek() {
  rm -f err.pipe && mkfifo err.pipe
  cat err.pipe > err.txt &
  reader=$!
  (trap '' XFSZ; ulimit -f "$limit"; exec "$vek" --platform offscreen --settings "$settings" "$@" > /dev/null 2> err.pipe) &
}
failed=0

# Script mode: the start's boxes are said on standard error; the script ends.
start_vek --script empty.vks
wait_ended $! 120 "script mode"
status=$?
wait $reader
if [ "$status" -ne 0 ]; then
  echo "script mode: exit $status"; cat err.txt; failed=1
fi
if ! grep -q '^vek: \[.*\] The project file .*factory.vkp could not be written' err.txt; then
  echo "script mode: the failed write is not said on standard error:"; cat err.txt; failed=1
fi

# No script: a box opens at the start; SIGTERM ends the program.
rm -rf "$work/disk/settings"
start_vek
pid=$!
for _ in $(seq 600); do
  [ -e "$work/disk/settings/vek.reg.lock" ] && break
  sleep 0.1
done
# The box comes once the projects are read, right after the lock.
sleep 5
end_by_signal "$pid" TERM vek || { wait $reader; cat err.txt; failed=1; }
exit $failed
