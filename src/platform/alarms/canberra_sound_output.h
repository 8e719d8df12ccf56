// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alarm sound through libcanberra, the desktop's event-sound library:
// asynchronous, one sound at a time. A name is tried as a sound-theme name,
// then as a file (see sound_lookup.h), then the theme's warning sound.

#include "platform/alarms/sound_output.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <vector>

struct ca_context;

namespace incubator {

class CanberraSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    // `folders`: where a relative file name is also looked for.
    explicit CanberraSoundOutput(std::vector<std::filesystem::path> folders, QObject* parent = nullptr);
    ~CanberraSoundOutput() override;

    void play(const std::string& name) override;
    void stop() override;

signals:
    // Nothing could be played at all (no sound device, no sound theme). Said
    // once; again only after a sound has played in between.
    void cannotPlay(const QString& reason);

private:
    int open();
    int playEvent(const std::string& eventId);
    int playFile(const std::filesystem::path& file);
    int start(const char* property, const std::string& value);
    void reportFailure(int error);

    std::vector<std::filesystem::path> folders_;
    ca_context* context_ = nullptr;
    bool opened_ = false;
    bool failureSaid_ = false;
};

}  // namespace incubator
