# Sourced by the signal tests. end_by_signal PID SIGNAL WHAT: sends the
# signal (INT, TERM, HUP) to the process and waits up to 30 s for it to end;
# says why and returns 1 when it runs on or exits with other than 128 + the
# signal's number.
end_by_signal() {
  local pid=$1 signal=$2 what=$3
  local number
  number=$(kill -l "$signal")
  kill -s "$signal" "$pid"
  for _ in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "$what SIG$signal: still runs 30 s after the signal"
    kill -KILL "$pid"
    wait "$pid"
    return 1
  fi
  wait "$pid"
  local status=$?
  if [ "$status" -ne $((128 + number)) ]; then
    echo "$what SIG$signal: exit $status, not $((128 + number))"
    return 1
  fi
}
