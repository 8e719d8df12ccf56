#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# incubator-tool config get/set on a real file: value forms, defaults, a
# Windows-1251 file, lines kept on rewrite, and the exit codes.
set -euo pipefail
tool="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ini="$work/monitor.ini"
failures=0

expect() {  # expect NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# "Sound=Windows XP - ошибка.wav" in code page 1251, CR LF line ends.
printf '; kept\r\n[Alarm]\r\nT1_HI=0x186\r\nT1_enable=yes\r\nSound=Windows XP - \xee\xf8\xe8\xe1\xea\xe0.wav\r\n' > "$ini"

expect hex 390 "$("$tool" config get "$ini" alarm t1_hi --int)"
expect bool-invalid 1 "$("$tool" config get "$ini" Alarm T1_enable --bool --default 1)"
expect int-default 584 "$("$tool" config get "$ini" Form Width --int --default 584)"
expect text-1251 "Windows XP - ошибка.wav" "$("$tool" config get "$ini" Alarm Sound)"
expect text-default "38,0" "$("$tool" config get "$ini" ScrollBar OfsetNagreCurve --default 38,0)"

expect set-silent "" "$("$tool" config set "$ini" Alarm T1_HI 400)"
"$tool" config set "$ini" ScrollBar OfsetNagreCurve 38,5
expect rewritten "$(printf '; kept\r\n[Alarm]\r\nT1_HI=400\r\nT1_enable=yes\r\nSound=Windows XP - ошибка.wav\r\n\r\n[ScrollBar]\r\nOfsetNagreCurve=38,5\r\n')" "$(cat "$ini")"

# Relative paths, also through a relative link into another folder.
mkdir "$work/sub" "$work/other"
ln -s ../sub/linked.ini "$work/other/link.ini"
(cd "$work" && "$tool" config set relative.ini Form Top 5 && "$tool" config set other/link.ini Form Top 6)
expect relative-new-file-crlf "$(printf '[Form]\r\nTop=5\r\n_')" "$(cat "$work/relative.ini"; printf _)"
expect relative-link "$(printf '[Form]\r\nTop=6\r\n_')" "$(cat "$work/sub/linked.ini"; printf _)"
[ -L "$work/other/link.ini" ] || { echo "FAIL link replaced"; failures=$((failures + 1)); }

touch "$work/plain"
set +e
message=$("$tool" config set "$work/plain/monitor.ini" Form Top 1 2>&1 >/dev/null)
status=$?
"$tool" config get "$ini" Alarm >/dev/null 2>&1
usage=$?
"$tool" config get "$ini" Alarm T1_HI --int --default many >/dev/null 2>&1
bad_default=$?
set -e
expect refused-status 1 "$status"
expect refused-message "Unable to write to $work/plain/monitor.ini" "$message"
expect usage-status 2 "$usage"
expect bad-default-status 2 "$bad_default"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "config tool: all checks passed"
