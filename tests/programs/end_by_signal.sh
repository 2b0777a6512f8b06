# Sourced by the signal tests.

# wait_ended PID SECONDS WHAT: waits up to SECONDS for the process to end and
# returns its exit status; one that runs on is said, killed, and gives 255.
wait_ended() {
  local pid=$1 seconds=$2 what=$3
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "$what: still runs after $seconds s"
    kill -KILL "$pid"
    wait "$pid"
    return 255
  fi
  wait "$pid"
}

# end_by_signal PID SIGNAL WHAT: sends the signal (INT, TERM, HUP) to the
# process and waits up to 30 s for it to end; says why and returns 1 when it
# runs on or exits with other than 128 + the signal's number.
end_by_signal() {
  local pid=$1 signal=$2 what=$3
  local number status
  number=$(kill -l "$signal")
  kill -s "$signal" "$pid"
  wait_ended "$pid" 30 "$what SIG$signal"
  status=$?
  if [ "$status" -ne $((128 + number)) ]; then
    echo "$what SIG$signal: exit $status, not $((128 + number))"
    return 1
  fi
}
