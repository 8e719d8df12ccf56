// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/sound_lookup.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Checks the order in which a sound name is turned into paths to try: the name as given first,
// then the same name inside the passed folders in their order, without repeats.
TEST(AlarmSoundLookup, FilesTriedForAName)
{
    const Paths folders{"/opt/incubator/bin", "/home/op/incubator"};
    EXPECT_EQ(soundFileCandidates("Windows XP - ошибка.wav", folders),
              (Paths{"Windows XP - ошибка.wav", "/opt/incubator/bin/Windows XP - ошибка.wav",
                     "/home/op/incubator/Windows XP - ошибка.wav"}));
    EXPECT_EQ(soundFileCandidates("sounds/alarm.oga", folders),
              (Paths{"sounds/alarm.oga", "/opt/incubator/bin/sounds/alarm.oga", "/home/op/incubator/sounds/alarm.oga"}));
    // An absolute name is its own single candidate.
    EXPECT_EQ(soundFileCandidates("/usr/share/sounds/alarm.wav", folders), (Paths{"/usr/share/sounds/alarm.wav"}));
    // Joined to a folder, an empty name would stand for the folder itself, so it must yield
    // nothing.
    EXPECT_TRUE(soundFileCandidates("", folders).empty());
    // The configuration beside the executable: the folder is tried once.
    EXPECT_EQ(soundFileCandidates("a.wav", {"/opt/x", "/opt/x"}), (Paths{"a.wav", "/opt/x/a.wav"}));
}

}  // namespace
}  // namespace incubator
