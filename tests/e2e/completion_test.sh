#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of incubator-tool, as bash-completion calls it: the
# commands and options the program's --help names, the simulator's scenarios,
# the report kinds, files where a command wants files.
set -euo pipefail
completion="$1"
tool="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

# Completes the last word of a command line; prints the candidates sorted.
complete_line() {
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _incubator_tool
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# Whether every expected word is among the candidates.
expect() {
  local what="$1" candidates="$2"
  shift 2
  for word in "$@"; do
    grep -qxF -- "$word" <<< "$candidates" || fail "$what: no '$word' in: $(tr '\n' ' ' <<< "$candidates")"
  done
}

# Every command the program knows, read from its usage.
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' | sort -u)
expect "the commands" "$(complete_line "")" $commands --help --version
[ "$(complete_line de)" = decode ] || fail "de: $(complete_line de)"
[ "$(complete_line hum)" = humidity ] || fail "hum: $(complete_line hum)"
expect "decode's options" "$(complete_line decode --)" --sht10 --no-round --at --help --version
expect "sim's options" "$(complete_line sim --)" --device --pty --rate --seed --scenario --corrupt --count --duration
[ "$(complete_line sim --sc)" = --scenario ] || fail "sim --sc: $(complete_line sim --sc)"
expect "the scenarios" "$(complete_line sim --scenario "")" normal excursion silences stuck-turner
[ "$(complete_line sim --scenario st)" = stuck-turner ] || fail "--scenario st: $(complete_line sim --scenario st)"
[ -z "$(complete_line sim --rate "")" ] || fail "--rate offers words for a number"
[ "$(complete_line config "")" = "$(printf 'get\nset')" ] || fail "config: $(complete_line config "")"
expect "config get's options" "$(complete_line config get f.ini S K --)" --int --bool --text --default
expect "the report kinds" "$(complete_line report "")" L H D N Z O A

# Files, where a command wants them.
mkdir "$work/days"
touch "$work/days/2026-12-14.txt" "$work/incubator.ini"
cd "$work"
expect "report's file" "$(complete_line report L days/)" days/2026-12-14.txt
expect "config's file" "$(complete_line config get inc)" incubator.ini
expect "the device" "$(complete_line sim --device days/)" days/2026-12-14.txt
echo "completion: $(wc -w <<< "$commands") commands"
