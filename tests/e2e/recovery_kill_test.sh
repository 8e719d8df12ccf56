#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder is killed (SIGKILL) while it adds a large unsaved-lines file
# (1.5 million record lines and a few damaged ones) to the day file, then
# started again: the day file must hold every record line once, in order,
# and no torn line; the damaged lines go to the rejected-lines file, and the
# restart says how many lines it added and how many it set aside.
set -euo pipefail
bin="$1"
lines="${RECOVERY_KILL_LINES:-1500000}"
. "$(dirname "$0")/common.sh"
stop_signal=KILL
on_failure() { cat "$work"/events* 2>/dev/null; }

# Record lines told apart by their time and humidity, CR LF before each; with
# `damaged`, three lines that are no record lines half-way through.
record_lines() {  # record_lines [damaged]
  awk -v n="$lines" -v damaged="${1:-}" 'BEGIN {
    for (i = 0; i < n; i++) {
      if (damaged != "" && i == int(n / 2)) printf "\r\nT1=37,5  T2=36,5  T3=3\r\n\001\002\377\r\nnot a record line"
      s = i % 86400
      printf "\r\nT1=37,5  T2=36,5  T3=33,9  HM=%d  OUT=_2__5___  14.12.26 %02d:%02d:%02d", i % 100, int(s / 3600), int(s / 60) % 60, s % 60
    }
  }'
}
record_lines > "$work/expected"
printf '[ComPort1]\r\nPort=%s\r\n' "$work/no-port" > "$work/monitor.ini"

start() {  # start EVENTS_FILE
  "$bin/incubator-recorder" --config "$work/monitor.ini" --log-dir "$work/days" 2> "$work/$1" &
  recorder_pid=$!
}
day_file_size() { stat -c %s "$work"/days/*.txt 2>/dev/null || echo 0; }

# Killed as soon as the day file has its first bytes: a busy loop of shell
# builtins only, so that even a loaded machine sees the append begin. A kill
# that still comes after the whole append is tried again.
skip=77
caught=
for attempt in 1 2 3 4 5; do
  rm -rf "$work/days" "$work"/monitor.unsaved*
  record_lines damaged > "$work/monitor.unsaved.txt"
  start events-killed
  SECONDS=0
  until for day_file in "$work"/days/*.txt; do [ -s "$day_file" ]; done; do
    [ "$SECONDS" -lt 60 ] || fail "the recovery did not begin"
  done
  kill -9 "$recorder_pid"
  wait "$recorder_pid" 2>/dev/null || true
  killed_at=$(day_file_size)
  [ "$killed_at" -lt "$(stat -c %s "$work/expected")" ] && caught=yes && break
  echo "attempt $attempt: the kill came after the whole append"
done
if [ -z "$caught" ]; then
  echo "the machine is too busy to kill the recorder part-way through its append: skipped"
  exit "$skip"
fi
echo "killed with $killed_at of $(stat -c %s "$work/expected") bytes in the day file"

start events
for _ in $(seq 600); do grep -q 'несохранённых строк' "$work/events" && break; sleep 0.1; done
kill -TERM "$recorder_pid"
status=0
wait "$recorder_pid" || status=$?
recorder_pid=
[ "$status" -eq 0 ] || fail "the restarted recorder exited with $status"

day_file=$(echo "$work"/days/*.txt)
echo "the day file holds $(grep -c '^T1=' "$day_file") lines of $lines"
cmp -s "$day_file" "$work/expected" || fail "the day file is not every record line once, in order"
printf '\r\nT1=37,5  T2=36,5  T3=3\r\n\001\002\377\r\nnot a record line' |
  cmp -s "$work/monitor.unsaved.rejected.txt" - || fail "the rejected-lines file holds other lines"
grep -q "	log	Дописано в $day_file несохранённых строк: $lines\. Отложено в $work/monitor.unsaved.rejected.txt повреждённых строк: 3\.$" \
  "$work/events" || fail "the restart did not say what it added and set aside"
leftovers=$(find "$work" -name 'monitor.unsaved*' ! -name 'monitor.unsaved.rejected.txt')
[ -z "$leftovers" ] || fail "left behind: $leftovers"
echo "a recovery killed part-way and restarted added every line once"
