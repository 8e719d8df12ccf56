#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the layers apart (README, "Layout"). Fails, naming each file and
# include, when
#   - a core file (src/core, tests/core, fuzz) includes a Qt header,
#     libcanberra, libmosquitto, platform/ or ui/;
#   - a platform file includes a Qt Widgets header or ui/;
#   - a layer includes programs/;
#   - a subsystem folder includes another subsystem folder of its layer that
#     the table below does not let it use (each layer's common/ is open to all).
# The table lists every subsystem after the ones it may use, so no two
# subsystems include each other, not even through a third. A new subsystem
# folder gets a line here.
#
#   tests/layers/layers_test.sh SOURCE_DIR [QT_WIDGETS_HEADER_DIR]
set -euo pipefail
root=$1
widgets=${2:-}

rules='
core/common
core/link
core/history      link
core/settings     history
core/alarms       link settings
core/batch        link alarms settings
core/watch        link alarms settings batch
core/analysis     history
core/chart
core/mqtt         history alarms analysis settings batch watch
core/pipeline     link history alarms settings batch watch
core/recorder     link history alarms pipeline
core/overview     link history alarms batch recorder
core/window
platform/common
platform/link
platform/alarms
platform/mqtt
platform/pipeline link
ui/common
ui/history
ui/chart          history
ui/alarms
ui/link
ui/settings
ui/analysis
ui/batch
ui/overview
ui/window         history chart alarms link settings analysis batch overview
'

cd "$root"
files=$(find src/core src/platform src/ui tests/core fuzz -name '*.h' -o -name '*.cpp' | sort)
widget_headers=""
[ -n "$widgets" ] && [ -d "$widgets" ] && widget_headers=$(ls "$widgets")

# shellcheck disable=SC2086
awk -v rules="$rules" -v widget_headers="$widget_headers" '
BEGIN {
    rank["core"] = 0; rank["platform"] = 1; rank["ui"] = 2
    n = split(rules, line, "\n")
    for (i = 1; i <= n; ++i) {
        if (split(line[i], word, " ") == 0) continue
        known[word[1]] = 1
        split(word[1], own, "/")
        for (j = 2; j in word; ++j) {
            if (!((own[1] "/" word[j]) in known)) {
                printf "layers: the table lets %s use %s, which is not listed before it\n", word[1], word[j]
                failed = 1
            }
            allowed[word[1] " " own[1] "/" word[j]] = 1
        }
    }
    split(widget_headers, header, "\n")
    for (i in header) widget[header[i]] = 1
}
function fail(why) {
    printf "%s:%d: %s: %s\n", FILENAME, FNR, $0, why
    failed = 1
}
FNR == 1 {
    split(FILENAME, part, "/")
    if (part[1] == "src") { layer = part[2]; subsystem = layer "/" part[3] }
    else { layer = "core"; subsystem = "" }  # tests/core and fuzz: the core, any subsystem
    if (subsystem != "" && !(subsystem in known)) {
        printf "%s: the folder %s is not in the table of tests/layers/layers_test.sh\n", FILENAME, subsystem
        failed = 1
    }
}
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    target = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
    sub(/[>"].*$/, "", target)
    split(target, to, "/")
    if (to[1] == "programs") { fail("a layer includes no program"); next }
    if (to[1] in rank) {
        if (rank[to[1]] > rank[layer]) { fail(layer " includes nothing from " to[1] "/"); next }
        if (to[1] == layer && subsystem != "" && to[2] != "common" && (to[1] "/" to[2]) != subsystem &&
            !((subsystem " " to[1] "/" to[2]) in allowed))
            fail(subsystem " may not include " to[1] "/" to[2] "/ (the table in tests/layers/layers_test.sh)")
        next
    }
    if (layer == "core" && (target ~ /^Qt?[A-Z]/ || target ~ /^q[a-z0-9_]*\.h$/ || target ~ /^(canberra|mosquitto)\.h$/))
        fail("the core includes no Qt, libcanberra or libmosquitto")
    else if (layer != "ui" && (target in widget || target ~ /^QtWidgets\//))
        fail(layer " includes no Qt Widgets header")
}
END {
    if (failed) exit 1
    print "layers: every include keeps to its layer and the subsystems below it"
}
' $files
