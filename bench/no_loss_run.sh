#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The no-loss test at its full length: 36 000 frames at 60 a second (ten
# minutes) into the real window with three processor burners beside it,
# stalls, flushes and configuration writes (tests/gui/no_loss_test.cpp says
# what it does). Prints the frames sent and handed over; fails when one is lost.
#
#   bench/no_loss_run.sh BIN_FOLDER [FRAMES]
set -euo pipefail
bin="$1"
NO_LOSS_FRAMES="${2:-36000}" QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=3600000 "$bin/no_loss_test"
