// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alarms/canberra_sound_output.h"

#include "core/alarms/sound_lookup.h"

#include <canberra.h>

namespace incubator {
namespace {

// Every alarm sound carries this id, so the next one can cut it off.
constexpr uint32_t kAlarmSoundId = 1;

// The operator's words for what usually goes wrong; libcanberra's own text
// (English) for the rest.
QString failureReason(int error)
{
    switch (error) {
    case CA_ERROR_NOTFOUND: return QStringLiteral("нет звукового устройства или звук не найден");
    case CA_ERROR_NODRIVER: return QStringLiteral("нет звуковой системы");
    case CA_ERROR_ACCESS: return QStringLiteral("нет доступа к звуковому устройству");
    case CA_ERROR_NOTAVAILABLE: return QStringLiteral("звуковое устройство недоступно");
    default: return QString::fromUtf8(ca_strerror(error));
    }
}

}  // namespace

CanberraSoundOutput::CanberraSoundOutput(std::vector<std::filesystem::path> folders, QObject* parent)
    : QObject(parent), folders_(std::move(folders))
{
}

CanberraSoundOutput::~CanberraSoundOutput()
{
    if (context_ != nullptr) ca_context_destroy(context_);
}

// The device is opened at the first sound: a program that never alarms never
// touches the sound system.
int CanberraSoundOutput::open()
{
    if (opened_) return CA_SUCCESS;
    if (context_ == nullptr) {
        const int created = ca_context_create(&context_);
        if (created != CA_SUCCESS) return created;
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Инкубатор", CA_PROP_APPLICATION_ID,
                                "incubator-monitor", nullptr);
    }
    const int result = ca_context_open(context_);
    opened_ = result == CA_SUCCESS;
    return result;
}

void CanberraSoundOutput::play(const std::string& name)
{
    int result = open();
    if (result != CA_SUCCESS) {
        reportFailure(result);
        return;
    }
    ca_context_cancel(context_, kAlarmSoundId);
    result = playEvent(name);
    for (const auto& file : soundFileCandidates(name, folders_)) {
        if (result == CA_SUCCESS) break;
        result = playFile(file);
    }
    if (result != CA_SUCCESS) result = playEvent(kFallbackSoundName);
    if (result == CA_SUCCESS) failureSaid_ = false;
    else reportFailure(result);
}

void CanberraSoundOutput::stop()
{
    if (opened_) ca_context_cancel(context_, kAlarmSoundId);
}

int CanberraSoundOutput::playEvent(const std::string& eventId)
{
    if (eventId.empty()) return CA_ERROR_NOTFOUND;
    return start(CA_PROP_EVENT_ID, eventId);
}

int CanberraSoundOutput::playFile(const std::filesystem::path& file) { return start(CA_PROP_MEDIA_FILENAME, file.string()); }

// Returns at once: libcanberra plays on a thread of its own. A sound that is
// not found fails here, before anything plays.
int CanberraSoundOutput::start(const char* property, const std::string& value)
{
    ca_proplist* properties = nullptr;
    int result = ca_proplist_create(&properties);
    if (result != CA_SUCCESS) return result;
    result = ca_proplist_sets(properties, property, value.c_str());
    if (result == CA_SUCCESS) result = ca_context_play_full(context_, kAlarmSoundId, properties, nullptr, nullptr);
    ca_proplist_destroy(properties);
    return result;
}

void CanberraSoundOutput::reportFailure(int error)
{
    if (failureSaid_) return;
    failureSaid_ = true;
    emit cannotPlay(QStringLiteral("Звук тревоги не воспроизводится: %1").arg(failureReason(error)));
}

}  // namespace incubator
