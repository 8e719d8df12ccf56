// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six alarm limits as the configuration file holds them, read the way
// the threshold edits take them: each stored limit becomes the text its edit
// shows, and the limits are what those texts give. A stored limit the edit
// cannot hold is replaced by its key's default, so that one bad value does
// not leave all six at 0.

#include "core/alarms/threshold_entry.h"
#include "core/settings/ini_file.h"

#include <string>
#include <vector>

namespace incubator {

struct StoredThresholds {
    ThresholdTexts texts;                   // what the edits show, in entry order
    AlarmThresholds limits;                 // what those texts give
    std::vector<std::string> replacedKeys;  // keys whose stored limit was replaced by the default
};

StoredThresholds readStoredThresholds(const IniFile& ini);

// The status text naming the replaced keys.
std::string replacedThresholdsText(const std::vector<std::string>& keys);

}  // namespace incubator
