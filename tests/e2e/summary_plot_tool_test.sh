#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# incubator-tool summary and plot on a folder of two day files with a
# broken line and an event log: the table's figures, the CSV form, the
# skipped line on stderr, a PNG of the asked size, and usage errors.
set -euo pipefail
tool="$1/incubator-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Day 1: 10:00:00..10:00:59, T1 37,5 (heater on) or 38,5 (off) every other
# second; day 2: one minute at 37,6 and 60 % after a broken line.
for s in $(seq 0 59); do
  if ((s % 2)); then t1="38,5" out="________"; else t1="37,5" out="_2______"; fi
  printf 'T1=%s  T2=37,0  T3=29,0  HM=50  OUT=%s  14.12.26 10:00:%02d\r\n' "$t1" "$out" "$s"
done > "$work/2026-12-14.txt"
{
  printf 'not a record line\r\n'
  for s in $(seq 0 59); do
    printf 'T1=37,6  T2=37,0  T3=29,0  HM=60  OUT=____5___  15.12.26 10:00:%02d\r\n' "$s"
  done
} > "$work/2026-12-15.txt"
printf '2026-12-15 10:00:05\tport\tНе совпадает контрольная сумма.\n' > "$work/log.events"
printf '[Alarm]\nT1_HI=378\nT1_LOW=374\nT3_HI=55\nT3_LOW=45\n' > "$work/config.ini"

"$tool" summary "$work" --events "$work/log.events" --config "$work/config.ini" > "$work/summary.txt" 2> "$work/err.txt"
grep -q '^День ' "$work/summary.txt" || fail "no header: $(cat "$work/summary.txt")"
line1=$(grep '^2026-12-14' "$work/summary.txt" | tr -s ' ')
# min 37,50, mean 38,00, max 38,50; 30 s above 37,8 = 0,5 min; heater half the time.
[ "$line1" = "2026-12-14 60 37,50 38,00 38,50 50 50,0 50 0,5 0,0 50,0 0,0 0 0:00:01 0" ] || fail "day 1: $line1"
line2=$(grep '^2026-12-15' "$work/summary.txt" | tr -s ' ')
# 60 % is above 55 % for the whole minute; the trays moved once; one check-byte failure.
[ "$line2" = "2026-12-15 60 37,60 37,60 37,60 60 60,0 60 0,0 1,0 0,0 0,0 1 0:00:01 1" ] || fail "day 2: $line2"
grep -q 'Пропущено строк: 1 (2026-12-15.txt: 1)' "$work/err.txt" || fail "skipped line not named: $(cat "$work/err.txt")"

"$tool" summary "$work/2026-12-14.txt" --csv > "$work/summary.csv"
head -1 "$work/summary.csv" | grep -q '^День;Строк;T1 мин;' || fail "csv header: $(head -1 "$work/summary.csv")"
grep -q $'^2026-12-14;60;37,50;38,00;38,50;50;50,0;50;;;50,0;0,0;0;0:00:01;\r$' "$work/summary.csv" ||
  fail "csv row: $(sed -n 2p "$work/summary.csv" | cat -A)"

env -u DISPLAY -u WAYLAND_DISPLAY "$tool" plot "$work" --png "$work/plot.png" --size 800x400 \
  --from "2026-12-14 09:59" --to "2026-12-15 10:02" || fail "plot failed"
[ "$(head -c 8 "$work/plot.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "plot wrote no PNG"
size=$(od -An -tu1 -j16 -N8 "$work/plot.png" | tr -s ' ')
[ "$size" = " 0 0 3 32 0 0 1 144" ] || fail "PNG size bytes: $size"

status=0
"$tool" plot "$work" 2> /dev/null || status=$?
[ "$status" = 2 ] || fail "plot without --png: status $status"
status=0
"$tool" summary 2> /dev/null || status=$?
[ "$status" = 2 ] || fail "summary without files: status $status"
status=0
"$tool" summary "$work/missing" 2> /dev/null || status=$?
[ "$status" = 1 ] || fail "summary of nothing: status $status"

exit $((failures > 0))
