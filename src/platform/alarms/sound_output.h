// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the alarm sound goes: the desktop's sound service in the program,
// a recorder in tests. Playing is asynchronous and a new sound cuts off the
// one still playing.

#include <string>

namespace incubator {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts `name`: a sound-theme name or a file; returns at once.
    virtual void play(const std::string& name) = 0;
    // Cuts off whatever is playing.
    virtual void stop() = 0;
};

}  // namespace incubator
