#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, made by CPack from the build: their names, contents and
# control fields, the recorder's package free of the desktop libraries, the
# programs run from a throw-away root the packages are unpacked into, the
# manual pages, and lintian and appstreamcli satisfied.
set -euo pipefail
build="$1"
source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
version=$("$build/bin/incubator-tool" --version)
version=${version#incubator-tool }
arch=$(dpkg --print-architecture)
deb() { echo "$work/packages/$1_${version}_$arch.deb"; }
for package in incubator-monitor incubator-recorder; do
  [ -f "$(deb $package)" ] || fail "no $(basename "$(deb $package)") among: $(ls "$work/packages")"
done

# Each package's files, exactly: a file that lands in the wrong package, or
# a stray one, shows here.
contents() { dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ {print $6}' | sort; }
doc_files() { printf './usr/share/doc/%s/%s\n' "$1" README.md.gz "$1" changelog.gz "$1" copyright; }
expected_monitor() {
  echo ./usr/bin/incubator-monitor
  echo ./usr/share/applications/incubator-monitor.desktop
  echo ./usr/share/icons/hicolor/scalable/apps/incubator-monitor.svg
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/incubator-monitor.png"
  done
  echo ./usr/share/man/man1/incubator-monitor.1.gz
  echo ./usr/share/metainfo/example.c_seed_56df5e71.maintainers.incubator_monitor.metainfo.xml
  echo ./usr/bin/incubator-tool
  echo ./usr/share/bash-completion/completions/incubator-tool
  echo ./usr/share/man/man1/incubator-tool.1.gz
  doc_files incubator-monitor
}
expected_recorder() {
  echo ./usr/bin/incubator-recorder
  echo ./usr/lib/systemd/system/incubator-recorder.service
  echo ./usr/lib/sysusers.d/incubator-recorder.conf
  echo ./usr/share/man/man1/incubator-recorder.1.gz
  doc_files incubator-recorder
}
for package in monitor recorder; do
  diff <("expected_$package" | sort) <(contents "incubator-$package" | grep -v '^./usr/share/lintian/overrides/') > "$work/diff" ||
    fail "incubator-$package's files (< expected, > packaged): $(cat "$work/diff")"
done

# Dependencies: computed from the programs; the recorder's without Widgets.
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
monitor_depends=$(field incubator-monitor Depends)
recorder_depends=$(field incubator-recorder Depends)
grep -q 'libqt6widgets6' <<< "$monitor_depends" || fail "the monitor does not depend on Qt Widgets"
grep -q 'libqt6serialport6' <<< "$recorder_depends" || fail "the recorder does not depend on Qt Serial Port"
! grep -Eq 'libqt6(widgets|gui)6' <<< "$recorder_depends" || fail "the recorder depends on the desktop libraries: $recorder_depends"
grep -q 'systemd' <<< "$recorder_depends" || fail "the recorder's user needs systemd-sysusers"

# The recorder's maintainer scripts: its user made, the service not enabled.
dpkg-deb -e "$(deb incubator-recorder)" "$work/control"
grep -q '^ *systemd-sysusers .*incubator-recorder.conf$' "$work/control/postinst" || fail "postinst makes no user"
! grep -v '^ *#' "$work/control/postinst" | grep -Eq 'enable|deb-systemd-helper' || fail "postinst enables the service"
for script in postinst prerm postrm; do
  sh -n "$work/control/$script" || fail "$script is no valid shell script"
done
# The postinst run for a throw-away root: systemd-sysusers makes the user and
# its groups there; systemctl and deb-systemd-invoke are stand-ins that note
# how they were called, so nothing but a daemon-reload may reach systemd.
if command -v systemd-sysusers > /dev/null; then
  fake="$work/sysusers-root"
  mkdir -p "$fake/etc" "$work/stubs"
  printf 'root:x:0:0:root:/root:/bin/sh\n' > "$fake/etc/passwd"
  printf 'root:x:0:\ndialout:x:20:\naudio:x:29:\n' > "$fake/etc/group"
  dpkg-deb -x "$(deb incubator-recorder)" "$fake"
  for stub in systemctl deb-systemd-invoke deb-systemd-helper; do
    printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$stub" "$work/calls" > "$work/stubs/$stub"
    chmod +x "$work/stubs/$stub"
  done
  DPKG_ROOT="$fake" PATH="$work/stubs:$PATH" sh -e "$work/control/postinst" configure "" > "$work/postinst.log" 2>&1 ||
    fail "postinst: $(cat "$work/postinst.log")"
  grep -q '^incubator:x:[0-9]*:[0-9]*:Incubator recorder:/var/lib/incubator-recorder:' "$fake/etc/passwd" ||
    fail "postinst made no user incubator: $(cat "$fake/etc/passwd")"
  grep -qx 'dialout:x:20:incubator' "$fake/etc/group" && grep -qx 'audio:x:29:incubator' "$fake/etc/group" ||
    fail "the user incubator is not in dialout and audio: $(cat "$fake/etc/group")"
  calls=$(grep -vx 'systemctl --system daemon-reload' "$work/calls" 2> /dev/null || true)
  [ -z "$calls" ] || fail "a fresh install asked systemd for: $calls"
else
  echo "no systemd-sysusers: the postinst is not run"
fi

# The programs run from where the packages put them. The recorder unpacked
# alone, as on a board without a screen, is still an installed copy.
mkdir "$work/recorder-root" "$work/root"
dpkg-deb -x "$(deb incubator-recorder)" "$work/recorder-root"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= \
  "$work/recorder-root/usr/bin/incubator-recorder" --help)
grep -q "configuration  $work/home/.config/incubator-monitor/incubator-monitor.ini$" <<< "$help" ||
  fail "the recorder's package alone is taken for a portable copy: $help"
for package in incubator-monitor incubator-recorder; do
  dpkg-deb -x "$(deb $package)" "$work/root"
done
bin="$work/root/usr/bin"
for program in incubator-monitor incubator-recorder incubator-tool; do
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= \
    "$bin/$program" --help > "$work/help" || fail "$program --help"
  grep -q -- '--help' "$work/help" || fail "$program --help says nothing of --help"
done
grep -q -- '--demo' <(env -u DISPLAY "$bin/incubator-monitor" --help) || fail "the monitor's --help has no --demo"
for command in $("$bin/incubator-tool" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' | sort -u); do
  grep -q "^usage: incubator-tool $command" <("$bin/incubator-tool" "$command" --help) || fail "incubator-tool $command --help"
  # Each command the program knows has its place in the manual page.
  grep -q -e "^\\\\fB$command\\\\fR" -e "^\\\\fB$command " <(zcat "$work/root/usr/share/man/man1/incubator-tool.1.gz") ||
    fail "incubator-tool's manual page has no command $command"
done

# The manual pages render without a complaint, with their sections.
for program in incubator-monitor incubator-recorder incubator-tool; do
  page="$work/root/usr/share/man/man1/$program.1.gz"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" > "$work/page" 2> "$work/warnings" || fail "man $program"
  [ ! -s "$work/warnings" ] || fail "man $program: $(cat "$work/warnings")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' 'SEE ALSO'; do
    grep -qx "$section" "$work/page" || fail "man $program has no $section"
  done
done
grep -q 'SIGUSR1' <(zcat "$work/root/usr/share/man/man1/incubator-recorder.1.gz") || fail "the recorder's page has no signals"

appstreamcli validate-tree --pedantic --no-net --explain "$work/root" > "$work/appstream" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream")"
# The only remark allowed: the project's host is under .example, which AppStream
# does not know as a top-level domain.
remarks=$(grep -E '^[EWIP]:' "$work/appstream" | grep -v 'cid-maybe-not-rdns' || true)
[ -z "$remarks" ] || fail "appstreamcli: $(cat "$work/appstream")"

# The screenshot a software centre shows is the one kept in the repository.
metainfo=$(echo "$work"/root/usr/share/metainfo/*.metainfo.xml)
screenshot=$(sed -n 's|.*<image [^>]*>https://[^<]*/raw/main/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshot" ] && [ -f "$source_dir/$screenshot" ] || fail "the metainfo's screenshot is not in the repository: $screenshot"
read -r width height < <(sed -n 's|.*<image [^>]*width="\([0-9]*\)" height="\([0-9]*\)".*|\1 \2|p' "$metainfo")
# A PNG's width and height are the big-endian words at bytes 16 and 20.
read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$source_dir/$screenshot")
[ $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) = "$width" ] && [ $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4)) = "$height" ] ||
  fail "the metainfo's screenshot size is not $screenshot's"

lintian --fail-on error,warning --no-tag-display-limit "$work"/packages/*.deb > "$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"
for package in incubator-monitor incubator-recorder; do
  echo "$package: $(field $package Installed-Size) KiB installed, depends on $(field $package Depends)"
done
