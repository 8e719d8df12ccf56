#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bursts of signals while the recorder records: 1000 SIGHUP and 5000
# SIGUSR1 in a loop, six times. Each kind is still acted on, the frames sent during and
# after the burst still reach the day file, and SIGTERM still ends the
# recorder with exit status 0 and every line written.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"
stop_signal=KILL
on_failure() { cat "$work/events"; }

# Waits up to SECONDS for process PID to end; fails when it does not.
await_exit() {  # await_exit PID SECONDS WHAT
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "$3"
}

pty_pair recorder
printf '[ComPort1]\r\nPort=%s\r\n' "$work/recorder.port" > "$work/monitor.ini"

"$bin/incubator-recorder" --config "$work/monitor.ini" --log-dir "$work/days" 2> "$work/events" &
recorder_pid=$!
for _ in $(seq 50); do grep -q 'открыт\.$' "$work/events" && break; sleep 0.1; done

frames=40  # ten seconds at four a second
"$bin/incubator-tool" sim --device "$work/recorder.sim" --rate 4 --seed 5 --count "$frames" &
sim_pid=$!
# A burst may happen to be met by a thread that drains it in time: four
# bursts a second apart.
for _ in 1 2 3 4 5 6; do
  sleep 1
  kill -0 "$recorder_pid" || fail "the recorder ended during the burst"
  for _ in $(seq 1000); do kill -HUP "$recorder_pid"; done
  for _ in $(seq 5000); do kill -USR1 "$recorder_pid"; done
done
wait "$sim_pid"
sim_pid=
sleep 0.5  # the last frame through socat

kill -TERM "$recorder_pid"
await_exit "$recorder_pid" 10 "SIGTERM did not end the recorder after the burst"
status=0
wait "$recorder_pid" || status=$?
recorder_pid=
[ "$status" -eq 0 ] || fail "the recorder exited with $status"
lines=$(cat "$work"/days/*.txt 2>/dev/null | grep -c '^T1=' || true)
[ "$lines" -eq "$frames" ] || fail "$frames frames sent, $lines record lines in the day file"
[ "$(grep -c '	config	Настройки прочитаны' "$work/events")" -ge 2 ] || fail "SIGHUP was not acted on"
grep -q '	alarm	Сброс тревоги: тревог нет$' "$work/events" || fail "SIGUSR1 was not acted on"
echo "the burst was acted on, $lines of $frames frames recorded, SIGTERM ended the recorder"
