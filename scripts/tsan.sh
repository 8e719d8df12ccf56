#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ThreadSanitizer over the tests that run the program's own threads: the
# serial port's reading thread, the day-file writer, the recorder's event
# writer and the history window's day-file loaders. Qt itself is not built with the sanitizer: what its libraries do
# inside (their allocations, copies and reference counts, seen only through
# the calls they make into the C library) is left out
# (ignore_noninstrumented_modules), while the program's own code and every
# lock and wake-up between threads are checked. The program's hand-overs
# between threads go through std::mutex (ThreadMailbox), which the
# sanitizer sees. Tests start socat and the simulator from a threaded
# process: a fork followed at once by exec, which the sanitizer is told to
# allow. Not part of CI: it builds a tree of its own (build-tsan). Prints
# every report; exit status 1 when there was one.
#
#   scripts/tsan.sh [CTEST_REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan
tests="${1:-com_port_test|save_writer_test|main_window_test|recorder_e2e|recorder_port|link_rates|mqtt_e2e|HistoryLoad\\.|HistoryStore|RecordScan|DayBands|DaySummary|history_window_test}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINCUBATOR_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

reports=$(mktemp -d /tmp/incubator-tsan.XXXXXX)
export LINK_RATES_SECONDS=20
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:die_after_fork=0:log_path=$reports/tsan:second_deadlock_stack=1"
status=0
(cd "$build" && ctest -R "$tests" --output-on-failure) || status=$?
if compgen -G "$reports/tsan*" >/dev/null; then
  cat "$reports"/tsan*
  echo "tsan.sh: $(grep -h -c '^WARNING: ThreadSanitizer' "$reports"/tsan* | paste -sd+ | bc) reports in $reports"
  exit 1
fi
echo "tsan.sh: no reports"
exit "$status"
