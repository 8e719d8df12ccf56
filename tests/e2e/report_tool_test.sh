#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# incubator-tool report: the seven reports of a day file written by the
# automatic save, compared to the character with report_fixture/expected.txt;
# the same lines saved with "Save as" give the same reports; errors give
# status 2 and a message on stderr.
set -euo pipefail
tool="$1"
fixture="$(dirname "$0")/report_fixture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Byte for byte, lengths first: trailing spaces ("Реверс  ") count.
compare() {  # compare NAME EXPECTED-FILE ACTUAL-FILE
  local want got
  want=$(wc -c < "$2")
  got=$(wc -c < "$3")
  [ "$want" = "$got" ] || fail "$1: $want bytes expected, $got written"
  cmp -s "$2" "$3" || { fail "$1 differs:"; diff "$2" "$3" | cat -A || true; }
}

all_reports() {  # all_reports FILE: the seven reports in the order of the menu
  for kind in L H D N Z O A; do "$tool" report "$kind" "$1"; done
}

day="$fixture/2026-12-14.txt"
all_reports "$day" > "$work/day.out"
compare day-file "$fixture/expected.txt" "$work/day.out"

# Save-as shape: every line of the loaded list followed by CR LF.
sed 's/\r$//' "$day" | awk '{ printf "%s\r\n", $0 }' > "$work/saved.txt"
all_reports "$work/saved.txt" > "$work/saved.out"
compare save-as-file "$fixture/expected.txt" "$work/saved.out"

: > "$work/empty.txt"
printf -- '- Влажность -\n' > "$work/header.want"
"$tool" report H "$work/empty.txt" > "$work/header.out"
compare empty-file "$work/header.want" "$work/header.out"

# A line with bytes that start no UTF-8 character: each shows as U+FFFD, as in
# the window, and the output stays UTF-8.
printf 'T1=37,5  T2=37,3  T3=29,0  HM=4\xff  OUT=___4____  14.12.26 16:5\xe2\x82:36\r\n' > "$work/bytes.txt"
printf -- '- Влажность -\n14.12.26  16:5\xef\xbf\xbd\xef\xbf\xbd:36    Увлажнение включено  4\xef\xbf\xbd%%\n' \
  > "$work/bytes.want"
"$tool" report H "$work/bytes.txt" > "$work/bytes.out"
compare invalid-utf8 "$work/bytes.want" "$work/bytes.out"

# Refusals must come at once: a FIFO or a device would never end.
expect_refusal() {  # expect_refusal NAME MESSAGE ARGS...
  local name="$1" message="$2" status=0
  shift 2
  timeout 5 "$tool" report "$@" > "$work/refused.out" 2> "$work/refused.err" || status=$?
  [ "$status" = 2 ] || fail "$name: status $status"
  [ ! -s "$work/refused.out" ] || fail "$name: wrote to stdout"
  grep -qF -- "$message" "$work/refused.err" || fail "$name: stderr [$(cat "$work/refused.err")]"
}
expect_refusal unknown-kind "unknown report kind 'X': one of L, H, D, N, Z, O, A" X "$day"
expect_refusal lower-case-kind "unknown report kind 'l'" l "$day"
expect_refusal two-letters "unknown report kind 'LH'" LH "$day"
expect_refusal missing-file "cannot read $work/missing.txt: No such file or directory" L "$work/missing.txt"
expect_refusal folder "cannot read $work: Is a directory" L "$work"
expect_refusal no-file "usage: incubator-tool report KIND FILE" L
mkfifo "$work/fifo"
expect_refusal fifo "cannot read $work/fifo: not a regular file" L "$work/fifo"
expect_refusal device "cannot read /dev/zero: not a regular file" L /dev/zero
ln -s "$work/fifo" "$work/link-to-fifo"
expect_refusal link-to-fifo "not a regular file" L "$work/link-to-fifo"
truncate -s 2147483647 "$work/too-large.txt"  # sparse: no disk space taken
expect_refusal too-large "cannot read $work/too-large.txt: larger than the monitor loads (2147483647 bytes, at most 2147483646)" \
  L "$work/too-large.txt"

"$tool" report --help > "$work/help.out"
for line in "L  Перевороты лотков" "H  Влажность" "D  Разность T1 T2" "N  Включение нагрева" \
            "Z  Звуковой сигнал" "O  Аварийное охлаждение" "A  Аварийное реле"; do
  grep -qF -- "$line" "$work/help.out" || fail "help lacks [$line]"
done

[ "$failures" = 0 ] || exit 1
echo "report tool: all passed"
