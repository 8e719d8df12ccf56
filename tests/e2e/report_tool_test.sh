#!/usr/bin/env bash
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

expect_refusal() {  # expect_refusal NAME MESSAGE ARGS...
  local name="$1" message="$2" status=0
  shift 2
  "$tool" report "$@" > "$work/refused.out" 2> "$work/refused.err" || status=$?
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

"$tool" report --help > "$work/help.out"
for line in "L  Перевороты лотков" "H  Влажность" "D  Разность T1 T2" "N  Включение нагрева" \
            "Z  Звуковой сигнал" "O  Аварийное охлаждение" "A  Аварийное реле"; do
  grep -qF -- "$line" "$work/help.out" || fail "help lacks [$line]"
done

[ "$failures" = 0 ] || exit 1
echo "report tool: all passed"
