#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# incubator-tool's decode, humidity and fields commands against the worked
# examples, compared as whole outputs (a truncated output fails too).
set -euo pipefail
tool="$1/incubator-tool"
failures=0

expect() {  # expect NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

at="14.12.26 16:54:36"
expect "plain frame, rounded" \
  "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36" \
  "$(printf '12 58 02 49 02 1E 02 1F\n' | "$tool" decode --at "$at")"
expect "plain frame, exact" \
  "T1=37,5000  T2=36,5625  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36" \
  "$(printf '1258024902 1E021F\n' | "$tool" decode --no-round --at "$at")"
expect "5 + 3 bytes, then 5 bytes and a silence, then a whole frame" \
  "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36
T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36" \
  "$(printf '12 58 02 49 02\n1E 02 1F\n12 58 02 49 02\n\n12 58 02 49 02 1E 02 1F\n' | "$tool" decode --at "$at")"
expect "two frames in one delivery give two lines; a bad check byte drops the rest of its delivery" \
  "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36
T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36
checksum error
T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36" \
  "$(printf '12580249021E021F12580249021E021F\n12 58 02 49 02 1E 02 1E 12 58\n12 58 02 49 02 1E 02 1F\n' | "$tool" decode --at "$at")"
expect "SHT10 frame: the ninth byte completes it" \
  "T1=37,5  T2=37,5  T3=29,0  HM=0  OUT=________  14.12.26 16:54:36" \
  "$(printf '00 58 02 58 02 22 01 00\n23\n' | "$tool" decode --sht10 --at "$at")"

status=0
"$tool" decode < <(printf '12 5G\n') 2> "${TMPDIR:-/tmp}/decode_err.$$" >/dev/null || status=$?
expect "bad hex exits 2" 2 "$status"
expect "bad hex names its line" "incubator-tool decode: line 1: not hexadecimal byte pairs: 12 5G" "$(cat "${TMPDIR:-/tmp}/decode_err.$$")"
rm -f "${TMPDIR:-/tmp}/decode_err.$$"

expect "humidity" "75
-1
16" "$("$tool" humidity 600 542; "$tool" humidity 560 500; "$tool" humidity 5000 385)"

expect "fields" "$(printf '37,5\t36,5\t33,9\t75\t_2__5___\t14.12.26\t16:54:36\t1\n\t\t\t\t\t\t\t0')" \
  "$(printf 'T1=37.5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36\r\n\r\n' | "$tool" fields)"

status=0
"$tool" frobnicate 2>/dev/null || status=$?
expect "unknown command exits 2" 2 "$status"
status=0
"$tool" decode --fast 2>/dev/null </dev/null || status=$?
expect "unknown option exits 2" 2 "$status"
"$tool" --help | grep -q '^usage: incubator-tool' || { echo "FAIL --help"; failures=$((failures + 1)); }

# Every command's --help (anywhere among its arguments) prints that command's
# usage on standard output, nothing on standard error, and exits 0.
for args in "decode --help" "humidity --help" "fields --help" "config --help" "config set -h" "sim --help" \
            "sim --pty --help"; do
  status=0
  out=$("$tool" $args 2> "${TMPDIR:-/tmp}/help_err.$$") || status=$?
  command=${args%% *}
  expect "$args exits 0" 0 "$status"
  expect "$args prints nothing on stderr" "" "$(cat "${TMPDIR:-/tmp}/help_err.$$")"
  expect "$args prints its usage" "usage: incubator-tool $command" "$(head -n 1 <<< "$out" | cut -d' ' -f1-3)"
done
rm -f "${TMPDIR:-/tmp}/help_err.$$"

[ "$failures" -eq 0 ] && echo "decode tool: all cases pass"
exit "$failures"
