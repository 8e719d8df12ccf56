#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ThreadSanitizer over the tests that run the program's own threads: the
# serial port's reading thread, the day-file writer and the recorder's event
# writer. Qt itself is not built with the sanitizer, so what it does inside
# its own libraries is invisible to it; scripts/tsan.supp names only such
# frames of Qt's. Not part of CI: it builds a tree of its own (build-tsan). Prints
# every report; exit status 1 when there was one. Tests start socat and the
# simulator from a threaded process: a fork followed at once by exec, which
# the sanitizer is told to allow.
#
#   scripts/tsan.sh [CTEST_REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-tsan
tests="${1:-com_port_test|save_writer_test|main_window_test|recorder_e2e|recorder_port|link_rates|mqtt_e2e}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINCUBATOR_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

reports=$(mktemp -d /tmp/incubator-tsan.XXXXXX)
export LINK_RATES_SECONDS=20
# Qt Gui fills the Fusion style's large pictures on a pool of threads of its
# own, inside Qt; the Windows style draws without them.
export QT_STYLE_OVERRIDE=windows
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:die_after_fork=0:log_path=$reports/tsan:second_deadlock_stack=1"
status=0
(cd "$build" && ctest -R "$tests" --output-on-failure) || status=$?
if compgen -G "$reports/tsan*" >/dev/null; then
  cat "$reports"/tsan*
  echo "tsan.sh: $(grep -h -c '^WARNING: ThreadSanitizer' "$reports"/tsan* | paste -sd+ | bc) reports in $reports"
  exit 1
fi
echo "tsan.sh: no reports"
exit "$status"
