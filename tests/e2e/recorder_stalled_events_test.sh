#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The reader of the recorder's event lines stalls: the recorder's standard
# error is a FIFO already full, whose reader does not read. Two recorders
# side by side, each on its own pseudo-terminal pair:
# - "stalled": the reader never reads again. Every frame sent (three a
#   second for 25 s) is a line in the day file, and SIGTERM still ends the
#   recorder promptly, exit status 0.
# - "resumed": 2000 frames with a wrong check byte (an event line each) fill
#   the event queue; then a few good frames, then the reader reads again: it
#   gets one line saying how many event lines were dropped, and the good
#   frames are in the day file. The wrong check bytes latch the line-noise
#   warning, whose sound finds no card: the sound library's own complaint
#   must not reach the stalled standard error and stall the recording.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"
stop_signal=KILL

# A pseudo-terminal pair NAME: NAME.port for the recorder, NAME.sim for the simulator.
# A FIFO for NAME's events, held open for reading on descriptor FD (which
# nothing reads yet) and filled up, as a reader that stopped leaves it.
head -c 1048576 < <(yes filler.) > "$work/filler"  # eight bytes a line: whole lines fill whole pages
stalled_reader() {  # stalled_reader NAME FD
  mkfifo "$work/$1.events"
  eval "exec $2<>\"\$work/\$1.events\""
  dd if="$work/filler" of="$work/$1.events" bs=4096 oflag=nonblock conv=notrunc 2>/dev/null || true
}

start_recorder() {  # start_recorder NAME: its pid in recorder_pid
  mkdir -p "$work/$1"
  printf '[ComPort1]\r\nPort=%s\r\n' "$work/$1.port" > "$work/$1/monitor.ini"
  "$bin/incubator-recorder" --config "$work/$1/monitor.ini" --log-dir "$work/$1/days" \
    2> "$work/$1.events" 3<&- 4<&- &
  recorder_pid=$!
}

# SIGTERM, then at most SECONDS for the recorder to end with exit status 0.
stop() {  # stop PID NAME SECONDS
  kill -TERM "$1"
  for _ in $(seq $(($3 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "$2: SIGTERM did not end the recorder within $3 s"
  local status=0
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "$2: the recorder exited with $status"
}

record_lines() { cat "$work/$1"/days/*.txt 2>/dev/null | grep -c '^T1=' || true; }

pty_pair stalled
pty_pair resumed
stalled_reader stalled 3
stalled_reader resumed 4
start_recorder stalled
stalled_pid=$recorder_pid
start_recorder resumed
resumed_pid=$recorder_pid
# A recorder whose event reader stalls still opens its port.
await_port "$stalled_pid" stalled
await_port "$resumed_pid" resumed

stalled_frames=75
sim() { timeout 60 "$bin/incubator-tool" sim "$@" 3<&- 4<&-; }
sim --device "$work/stalled.sim" --rate 3 --seed 7 --count "$stalled_frames" &
stalled_sim=$!
# A delivery read late holds several frames and is one event line, so
# enough more than the queue's 1000 lines are sent for a loaded machine.
sim --device "$work/resumed.sim" --rate 60 --seed 8 --count 2000 --corrupt 1
resumed_frames=8
sim --device "$work/resumed.sim" --rate 4 --seed 9 --count "$resumed_frames"
sleep 0.5

cat <&4 > "$work/resumed.read" &
for _ in $(seq 50); do grep -q '	log	Пропущено событий' "$work/resumed.read" && break; sleep 0.1; done
stop "$resumed_pid" resumed 10
notice=$(grep '	log	Пропущено событий' "$work/resumed.read" || true)
[ -n "$notice" ] || fail "resumed: no line said how many event lines were dropped"
dropped=$(sed -n 's/.*Пропущено событий: \([0-9]*\).*/\1/p' <<< "$notice")
[ "$dropped" -gt 0 ] || fail "resumed: $notice"
# The notice stands for the lines between those the writer held and the
# newest 1000, which the queue kept: the last of the wrong check bytes.
newest=$(sed -n '/Пропущено событий/,$p' "$work/resumed.read" | grep -c '	port	Не совпадает контрольная сумма.$' || true)
[ "$newest" -eq 1000 ] || fail "resumed: $newest event lines after the notice, not the newest 1000"
lines=$(record_lines resumed)
[ "$lines" -eq "$resumed_frames" ] || fail "resumed: $resumed_frames frames sent, $lines record lines"

wait "$stalled_sim"
sleep 0.5
stop "$stalled_pid" stalled 10
lines=$(record_lines stalled)
[ "$lines" -eq "$stalled_frames" ] || fail "stalled: $stalled_frames frames sent, $lines record lines"
echo "with a stalled event reader, $lines of $stalled_frames frames recorded and SIGTERM ended the recorder;" \
  "a resumed reader was told $dropped event lines were dropped"
