# The link group's programs and probes: boards started beside the desktop
# program (the stage tool's simulated board over TCP or a pseudo-terminal),
# the link's trace file read for the frames sent, the communications dialog.
# Sourced by run.sh in the work folder.

# A program with one line of output, and one that runs on without any.
printf 'int n;\nmain()\n{\n   n = 41;\n   printf("%%d\\n", n + 1);\n}\n' > answer.c
printf 'main()\n{\n   for (;;) ;\n}\n' > quiet.c

# ---- boards
boards=
# Starts the stage tool's board with ARGS; its end (a TCP port or a
# pseudo-terminal's path) into $board_end, its process into $boards.
start_board() {  # NAME ARGS...
  name=$1
  shift
  "$vekstage" board "$@" < /dev/null > "run/board-$name.txt" 2>&1 &
  boards="$boards $!"
  for _ in $(seq 1 300); do
    board_end=$(sed -n 's/^\(tcp\|pty\): //p' "run/board-$name.txt")
    [ -z "$board_end" ] || return 0
    sleep 0.1
  done
  fail "the board $name did not start:" "run/board-$name.txt"
}
stop_boards() {
  for pid in $boards; do
    kill -CONT "$pid" 2> /dev/null || true
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  boards=
}
# The link a project names: @q@ and @z@ in its lines stand for the TCP ports
# of a Quendle and a Z180 board started here (on 127.0.0.1 only); a project
# with "Verify DSR" goes to a Quendle board on a pseudo-terminal. Other
# projects use the simulated board that the desktop program runs itself.
# Board ends are named in the probe's output as the placeholders.
board_names=
link_boards() {
  trap stop_boards EXIT
  board_names=
  if grep -q '@q@' run/p.vkp; then
    start_board q --tcp 127.0.0.1:0
    sed -i "s/@q@/$board_end/g" run/p.vkp
    board_names="$board_names s/$board_end/@q@/g;"
  fi
  if grep -q '@z@' run/p.vkp; then
    start_board z --cpu z180 --tcp 127.0.0.1:0
    sed -i "s/@z@/$board_end/g" run/p.vkp
    board_names="$board_names s/$board_end/@z@/g;"
  fi
  if grep -q '^Verify DSR=' run/p.vkp; then
    start_board pty --pty
    reg_add "\"Serial Device\"=\"$board_end\""
    board_names="$board_names s|$board_end|@pty@|g;"
  fi
}
# The desktop's lines with the boards' ends named as in the project.
named() { sed "$board_names"; }
# A value into the settings file's communications section (read where the
# section first stands).
reg_add() {  # LINE
  SECTION="[$key\\Quillon Communications]" LINE="$1" awk '
    BEGIN { section = ENVIRON["SECTION"]; line = ENVIRON["LINE"] }
    { print }
    $0 == section && !done { print line; done = 1 }
    END { if (!done) { print section; print line } }' run/vek.reg > run/vek.reg.new
  mv run/vek.reg.new run/vek.reg
}
trace_on() { reg_add '"Enable TC Logging"=dword:00000001'; }

# ---- the trace file: one line per frame sent, its bytes (a serial frame's
# flag and escapes removed), in order; "received" for each frame received.
frames() {
  tr -d '\r' < run/tcout.txt | awk '
    function flush() { if (kind != "") print kind bytes; kind = ""; bytes = "" }
    /^Sending / { flush(); kind = "sent:"; next }
    /^Packet received/ { flush(); print "received"; next }
    /^([0-9a-f][0-9a-f] )+$/ { if (kind != "") bytes = bytes " " $0; next }
    { flush() }
    END { flush() }' |
    sed 's/  */ /g; s/ $//; s/^sent: 7e /sent: /; s/ 7d 5e/ 7e/g; s/ 7d 5d/ 7d/g'
}
# Sent frames of a packet TYPE SUBTYPE (two hex digits each).
sent_of() { frames | grep "^sent: 02 00 $1 $2 " || true; }
# The poll requests (system packet 1): a load sends one, after the pilot
# BIOS; the others come while the program runs.
polls() { sent_of 00 01 | wc -l; }

# ---- desktop runs
# Compile and run PROGRAM to its end; what it printed and how the run ended.
run_to_end() {  # PROGRAM
  rm -f run/tcout.txt
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run\nwait-stop\nprint-window output\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep -v '^dialog\|^  \|^QStandardPaths\|^This plugin' run/out.txt | named || true
}

# Which board a load reaches: the program's output there, or the link's
# failure (a board of the other processor refuses the program).
probe_d_reach() {
  link_boards
  run_to_end "$1"
}

# The boxes a compile shows (answered), and whether a debug session runs
# after it.
probe_d_compile_boxes() {
  link_boards
  printf 'open %s\ncommand Compile/Compile\nanswer ok\nwait-stop\ncommand Run/Run\nwait-stop\nprint-window output\nquit\n' "$1" > run/script.vks
  desktop may-fail
  grep -v '^QStandardPaths\|^This plugin' run/out.txt | named || true
}

# The communications dialog as it opens: its fields and its picture's size.
probe_d_comm_dialog() {
  printf 'open %s\ncommand Options/Communications...\nanswer keep\nscreenshot comm.png\nanswer cancel\nquit\n' "$1" > run/script.vks
  desktop
  grep '^dialog\|^  ' run/out.txt | sort -u || true
  # The width and height in the picture's header.
  od -An -tu1 -j16 -N8 run/comm.png | awk '{ print "picture " ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) "x" ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8) }'
}

# Whether a run leaves the link's trace file, and whether it holds frames
# both ways.
probe_d_trace() {
  run_to_end "$1" > /dev/null
  if [ -e run/tcout.txt ]; then
    echo "trace file written"
    frames | grep -q '^sent:' && echo "frames sent traced"
    frames | grep -q '^received' && echo "frames received traced"
  else
    echo "no trace file"
  fi
  true
}

# Where the load writes the debug tag: the physical address of each 2-byte
# memory write (system packet 3: kind, count, address, 2 bytes).
probe_d_tag() {
  link_boards
  trace_on
  run_to_end "$1"
  sent_of 00 03 | awk '$6 == "09" && $7 == "00" && $10 == "00" && $11 == "02" && $12 == "00" { print "2-byte write at " $16 $15 $14 $13 }'
}

# Where the pilot BIOS is loaded: the address in the board's load header
# (debug packet 54: the rate, the header's length, the address).
probe_d_pilot() {
  link_boards
  trace_on
  run_to_end "$1"
  sent_of 01 36 | awk '{ print "pilot loaded at " $19 $18 $17 $16 }'
}

# A board that falls silent while the program runs: the board is stopped
# (its process) once the link has polled the running program, and goes on
# fifteen seconds later. The request then unanswered is sent again as the
# retries allow, and the link fails when the time-out has passed after the
# last; a time-out longer than the silence sees the answer. Prints how often
# the last request that got no answer was sent and how the wait for the
# program ended.
probe_d_silent() {
  link_boards
  trace_on
  rm -f run/tcout.txt
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run\nwait-stop 20\nquit\n' "$1" > run/script.vks
  desktop may-fail &
  desk=$!
  # The first poll of the running program.
  for _ in $(seq 1 600); do
    kill -0 "$desk" 2> /dev/null || break
    [ ! -e run/tcout.txt ] || [ "$(polls)" -lt 2 ] || break
    sleep 0.1
  done
  for pid in $boards; do kill -STOP "$pid"; done
  for _ in $(seq 1 150); do
    kill -0 "$desk" 2> /dev/null || break
    sleep 0.1
  done
  for pid in $boards; do kill -CONT "$pid"; done
  wait "$desk" || true
  # The frames sent after the last one received.
  frames | awk '
    /^received/ { first = ""; n = 0; next }
    first == "" { first = $0 }
    $0 == first { n++ }
    END { print "the request left unanswered was sent " n + 0 " times" }'
  grep 'wait-stop 20' run/out.txt | named || true
}

# Whether the link polls the running program: the poll requests sent while
# a program without output runs for four seconds.
probe_d_polls() {
  link_boards
  trace_on
  printf 'open %s\ncommand Compile/Compile\nwait-stop\ncommand Run/Run\nwait-stop 4\nquit\n' "$1" > run/script.vks
  rm -f run/tcout.txt
  desktop may-fail
  if [ "$(polls)" -ge 2 ]; then echo "the running program was polled"; else echo "no poll while it ran"; fi
  grep 'wait-stop 4' run/out.txt | named || true
}

# ---- the board discovery
. "$tables/section_lines.sh"
# The discovery from the communications dialog, beside a board that answers
# it on a UDP port of its own (@u@ in the settings: that port; the address
# 127.0.0.1 unless the row sets it): the board found and taken into the
# dialog, or the box that none answered.
probe_d_discovery() {
  trap stop_boards EXIT
  start_board u --tcp 127.0.0.1:0 --udp 0
  tcp=$board_end
  udp=$(sed -n 's/^udp: //p' run/board-u.txt)
  [ -n "$udp" ] || fail "the board u has no UDP port:" run/board-u.txt
  put_reg "Quillon Communications" "Discovery Address" '"127.0.0.1"'
  put_reg "Quillon Communications" "Discovery Port" "dword:@u@"
  sed -i "s/@u@/$(printf %08x "$udp")/" run/vek.reg
  printf 'command Options/Communications...\nanswer useTcp=1 discover=1 keep\nanswer board=vekboard ok\nanswer ok\nanswer cancel\nquit\n' > run/script.vks
  desktop may-fail
  grep '^dialog\|^  useTcp\|^  address\|^  name\|^  tcpPort\|^  text' run/out.txt | sed "s/=$tcp\$/=@tcp@/" || true
}
