#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A day-file folder the recorder cannot write: the stop says so and where
# the lines went instead (exit status 1); the next start, with the folder
# writable again, puts them in the day file before any new line. Each stop
# ends with a line that counts the run's lines.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"
on_failure() { cat "$work/events"; }

pty_pair recorder
printf '[ComPort1]\r\nPort=%s\r\n' "$work/recorder.port" > "$work/monitor.ini"

run() {  # run EXPECTED_STATUS: the recorder receives three frames and is stopped
  "$bin/incubator-recorder" --config "$work/monitor.ini" --log-dir "$work/days" 2> "$work/events" &
  recorder_pid=$!
  for _ in $(seq 50); do grep -q 'открыт\.$' "$work/events" && break; sleep 0.1; done
  "$bin/incubator-tool" sim --device "$work/recorder.sim" --rate 4 --seed "$2" --count 3
  sleep 0.3
  local status=0
  kill -TERM "$recorder_pid"
  wait "$recorder_pid" || status=$?
  recorder_pid=
  [ "$status" -eq "$1" ] || fail "the recorder exited with $status, not $1"
}

echo "not a folder" > "$work/days"  # refused even for root
run 1 1
grep -q "	log	Не удаётся записать $work/days/" "$work/events" || fail "the failure was not said"
grep -q "	log	Не удалось дописать статистику в $work/days/.* Строки сохранены в $work/monitor.unsaved.txt " \
  "$work/events" || fail "where the lines went was not said"
[ "$(grep -c '^T1=' "$work/monitor.unsaved.txt")" -eq 3 ] || fail "the unsaved lines are not kept"
tail -n 1 "$work/events" | grep -q "	log	Регистратор остановлен. Получено строк: 3, не все записаны в файл статистики.$" \
  || fail "the stop was not said last"

rm "$work/days"
run 0 2
[ ! -e "$work/monitor.unsaved.txt" ] || fail "the unsaved lines were not taken back"
[ "$(grep -c '^T1=' "$work"/days/*.txt)" -eq 6 ] || fail "the day file lacks lines"
tail -n 1 "$work/events" | grep -q "	log	Регистратор остановлен. Записано строк: 3.$" || fail "the stop was not said last"
echo "refused lines waited for the next start and reached the day file"
