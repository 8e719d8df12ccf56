#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch's turning alarms through pseudo-terminals: two recorders, each
# on its own socat pair fed by the simulator, with a chicken batch set so
# that today is
# - day 19 (lockdown), the turner still moving every 3 s: the start line
#   says the day and phase, the humidity limits move ("Вывод: влажность
#   65–75 %"), a turn latches the trays ("Лотки поворачиваются после
#   перекладки"), SIGUSR1 acknowledges them; the state published to a
#   broker the test starts carries the batch and the event the alarm;
# - day 6, TurnMaxMinutes=1, a stuck turner: after a minute without a turn
#   the trays latch ("Лотки давно не поворачивались!").
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"
on_failure() { for f in "$work"/*.events "$work"/mqtt.txt; do [ -e "$f" ] && { echo "== $f"; cat "$f"; }; done; }

start_broker
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t 'incubator/lockdown/state' -t 'incubator/lockdown/event' -v > "$work/mqtt.txt" &

# configure NAME DAYS-AGO [MORE BATCH KEYS]: a chicken batch set DAYS-AGO days before today, at midnight.
configure() {
  mkdir -p "$work/$1"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[Programm]\r\nSHT10=1\r\n' "$work/$1.port" > "$work/$1/monitor.ini"
  printf '[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=incubator/%s\r\n' "$broker_port" "$1" >> "$work/$1/monitor.ini"
  printf '[Batch]\r\nSpecies=курица\r\nSetTime=%s 00:00\r\nActive=1\r\n%s' "$(date -d "$2 days ago" +%F)" "${3:-}" \
    >> "$work/$1/monitor.ini"
}


pty_pair lockdown
pty_pair stuck
configure lockdown 18
configure stuck 5 $'TurnMaxMinutes=1\r\n'
for name in lockdown stuck; do
  "$bin/incubator-recorder" --config "$work/$name/monitor.ini" 2> "$work/$name.events" &
  eval "${name}_pid=$!"
done
await_line "$work/lockdown.events" $'\tport\tПорт ' 10
await_line "$work/stuck.events" $'\tport\tПорт ' 10

"$bin/incubator-tool" sim --sht10 --rate 2 --seed 3 --turn-interval 3 --duration 10 --device "$work/lockdown.sim" &
"$bin/incubator-tool" sim --sht10 --rate 1 --seed 4 --turn-interval 2 --scenario stuck-turner --duration 75 \
  --device "$work/stuck.sim" &

await_line "$work/lockdown.events" $'\tbatch\tПартия: курица, заложена [0-9-]+ 00:00 · День 19 из 21 · перекладка-вывод$' 5
await_line "$work/lockdown.events" $'\tbatch\tВывод: влажность 65–75 %$' 5
await_line "$work/lockdown.events" $'\tturn\tЛотки поворачиваются после перекладки$' 15
kill -USR1 "$lockdown_pid"
await_line "$work/lockdown.events" $'\tturn\tСброс тревоги$' 5
grep -qE '^incubator/lockdown/state .*"alarms":\{[^}]*"turn":true[^}]*\},"batch":\{"species":"курица","day":19,"days":21,"phase":"lockdown"\},"exposure":.*\}$' \
  "$work/mqtt.txt" || fail "no state with the batch and the latched trays"
grep -qF 'incubator/lockdown/event {' "$work/mqtt.txt" &&
  grep -F 'incubator/lockdown/event' "$work/mqtt.txt" | grep -qF '"channel":"turn","text":"Лотки поворачиваются после перекладки"' ||
  fail "no event for the trays' alarm"

await_line "$work/stuck.events" $'\tbatch\tПартия: курица, заложена [0-9-]+ 00:00 · День 6 из 21 · до вывода 12 дн.$' 5
grep -q $'\tturn\t' "$work/stuck.events" && fail "the stuck turner's trays latched too early"
await_line "$work/stuck.events" $'\tturn\tЛотки давно не поворачивались!$' 75
echo "lockdown turn and stuck turner both latched the trays; acknowledged; state and event published"
