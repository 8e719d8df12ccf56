#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One early warning end to end: the simulator plays SCENARIO into a socat
# pseudo-terminal pair, the recorder on the other end says the warning on
# channel `watch`, SIGUSR1 acknowledges it, and no other warning comes.
# The limits are short (HeaterMinutes=1, HumidifierMinutes=1) so that each
# scenario shows its fault within two minutes.
#
#   tests/e2e/watch_scenarios_test.sh BIN_FOLDER SCENARIO
#   SCENARIO: dead-heater | empty-tank | emergency | noisy-line
set -euo pipefail
bin="$1"
scenario="$2"
. "$(dirname "$0")/common.sh"
events="$work/recorder.events"
on_failure() { cat "$events"; }

case "$scenario" in
  dead-heater) expected=("Нагрев включён, температура не растёт") rate=2 ;;
  empty-tank) expected=("Увлажнение включено, влажность не растёт") rate=2 ;;
  # T1_HI at 38,0 °C: the runaway heating passes 1 °C·min above it within a minute or two.
  emergency) expected=("Включено аварийное охлаждение" "Включено аварийное реле" "Превышено время вне диапазона") rate=2 ;;
  noisy-line) expected=("Помехи на линии") rate=4 ;;
  *) fail "unknown scenario $scenario" ;;
esac

pty_pair line
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[Programm]\r\nSHT10=1\r\n[Alarm]\r\nT1_HI=380\r\n' "$work/line.port" \
  > "$work/monitor.ini"
printf '[Watch]\r\nHeaterMinutes=1\r\nHumidifierMinutes=1\r\nExposureLimit=1\r\n' >> "$work/monitor.ini"

"$bin/incubator-recorder" --config "$work/monitor.ini" 2> "$events" &
recorder=$!
await_port "$recorder" line
"$bin/incubator-tool" sim --sht10 --rate "$rate" --seed 5 --scenario "$scenario" --duration 170 --device "$work/line.sim" &

for text in "${expected[@]}"; do await_line "$events" $'\twatch\t'"$text"'$' 150; done
kill -USR1 "$recorder"
await_line "$events" $'\twatch\tСброс тревоги$' 5
said=$(grep -c $'\twatch\t' "$events" || true)
acknowledged=$(grep -c $'\twatch\tСброс тревоги$' "$events" || true)
[ $((said - acknowledged)) -eq ${#expected[@]} ] || fail "expected only ${expected[*]} on channel watch"
[ "$acknowledged" -eq ${#expected[@]} ] || fail "SIGUSR1 did not acknowledge each warning"
grep $'\twatch\t' "$events"
echo "$scenario: the recorder said ${expected[*]} on channel watch and acknowledged them"
