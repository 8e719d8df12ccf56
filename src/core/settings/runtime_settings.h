// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values of the configuration file held in memory while the program runs.

#include <string>

namespace incubator {

struct RuntimeSettings {
    int AutoSaveMinutes = 10;   // 0: no automatic save
    std::string AlarmSoundFile;
    bool SHT10 = false;
    bool Okruglenie = true;
    bool ShowWindow = false;
    bool T1_enable = true;
    bool T2_enable = true;
    bool HM_enable = true;
    bool SignalOffData = false;
    bool SignalOffDataSound = false;
};

}  // namespace incubator
