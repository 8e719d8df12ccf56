#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder's port comes and goes: started before the port exists, it
# says so and keeps trying; the port appears and is opened; it vanishes
# (the far end hangs up, as a pulled USB adapter does) and comes back. Every
# frame sent while the port was there reaches the day file.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"
on_failure() { cat "$work/events"; }

await_event() {  # await_event PATTERN SECONDS
  for _ in $(seq $(($2 * 10))); do grep -q -- "$1" "$work/events" && return 0; sleep 0.1; done
  fail "no event matching '$1'"
}

plug() {
  pty_pair recorder
  socat_pid=$!
}

unplug() {
  kill -KILL "$socat_pid"
  wait "$socat_pid" 2>/dev/null || true
  # A killed socat leaves its links; a parallel test's new pseudo-terminal may take the same number.
  rm -f "$work/recorder.port" "$work/recorder.sim"
}

send() { "$bin/incubator-tool" sim --device "$work/recorder.sim" --rate 4 --seed "$1" --count 3; }

printf '[ComPort1]\r\nPort=%s\r\nSignalOffData=1\r\n' "$work/recorder.port" > "$work/monitor.ini"
"$bin/incubator-recorder" --config "$work/monitor.ini" 2> "$work/events" &
recorder_pid=$!
await_event "Не могу открыть порт: $work/recorder.port — нет такого устройства. Повтор" 5

plug
await_event "Порт \"$work/recorder.port\" снова открыт." 10
send 1
# A hang-up discards what the port had not yet read (as pulling an adapter
# does); the frames sent are given time to get through socat first.
sleep 1
unplug
await_event "Порт \"$work/recorder.port\" пропал." 5

plug
for _ in $(seq 100); do [ "$(grep -c 'снова открыт' "$work/events")" -eq 2 ] && break; sleep 0.1; done
[ "$(grep -c 'снова открыт' "$work/events")" -eq 2 ] || fail "the port was not reopened"
send 2
sleep 1  # as above, before the stop

kill -TERM "$recorder_pid"
status=0
wait "$recorder_pid" || status=$?
recorder_pid=
[ "$status" -eq 0 ] || fail "the recorder exited with $status"
lines=$(grep -c '^T1=' "$work"/log/*.txt || true)
[ "$lines" -eq 6 ] || fail "expected 6 record lines, found $lines"
grep -q "	port	Данные от инкубатора снова поступают.$" "$work/events" || fail "data again was not said"
echo "the recorder followed its port away and back; 6 lines kept"
