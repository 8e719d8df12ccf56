// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program publishes to an MQTT broker, as topics and JSON texts:
//
//   <base>/state         {"time":"2026-12-14T16:54:36+03:00","t1":37.5,"t2":36.5,"t3":33.9,"hm":75,
//                         "outputs":[false,true,false,false,true,false,false,false],
//                         "alarms":{"t1":false,"t2":false,"hm":false,"turn":false,"heater":false,
//                                   "humidifier":false,"emergency_cooling":false,"emergency_relay":false,
//                                   "exposure":false,"line_noise":false},
//                         "batch":{"species":"курица","day":12,"days":21,"phase":"setting"},
//                         "exposure":{"t1_above":0.5,"t1_below":0,"hm_minutes":3},
//                         "link":{"frames":1200,"check_failures":2,"partial_dropped":0,"bytes_discarded":5,
//                                 "reconnects":0,"longest_gap_s":4,"hour_failure_percent":0.2}}
//   <base>/event         {"time":"...","channel":"T1","text":"За пределами допустимых значений!"}
//   <base>/availability  online | offline
//   <base>/command       ack (read, when commands are accepted)
//
// and Home Assistant's discovery configs under homeassistant/.

#include "core/alarms/alarm_latch.h"
#include "core/batch/batch_stand.h"
#include "core/history/record_line.h"
#include "core/watch/early_watch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

inline constexpr std::string_view kAvailableText = "online";
inline constexpr std::string_view kNotAvailableText = "offline";
inline constexpr std::string_view kAcknowledgeCommand = "ack";

struct MqttTopics {
    std::string base;

    std::string state() const { return base + "/state"; }
    std::string event() const { return base + "/event"; }
    std::string availability() const { return base + "/availability"; }
    std::string command() const { return base + "/command"; }
};

// "incubator/<host name>", the host name's characters that MQTT gives a
// meaning ('/', '+', '#') and blanks replaced by '_'.
std::string defaultBaseTopic(std::string_view hostName);
// A base a client may publish under: not empty, no wildcard, no empty level
// at either end, no NUL.
bool validBaseTopic(std::string_view topic);

// "2026-12-14T16:54:36+03:00": local time and its offset from UTC.
std::string isoLocalTime(const LocalDateTime& at, int utcOffsetSeconds);

// "14.12.26 16:54:36" at the end of a record line; the year is this century's.
std::optional<LocalDateTime> recordLineTime(std::string_view line);

// Where the running batch stands, for the state message.
struct BatchSummary {
    std::string_view species;
    int day = 0;  // 0 before the set time
    int days = 0;
    BatchPhase phase = BatchPhase::Setting;
};

// The state message of one record line, its values as the line has them
// (an HM of -1 is null), and the batch, absent while none runs. Nothing
// when the line is not a record line.
struct RecordedSample {
    std::string line;
    int utcOffsetSeconds = 0;  // of the line's local time
    AlarmLatch latches;        // after this sample
    std::optional<BatchSummary> batch;
    const DayExposure* exposure = nullptr;  // today's time out of band; none: not said
    const LinkHealth* link = nullptr;       // the link's counters; none: not said
};
std::optional<std::string> stateJson(const RecordedSample& sample);

std::string eventJson(const LocalDateTime& at, int utcOffsetSeconds, std::string_view channel, std::string_view text);

// One retained discovery message of Home Assistant's MQTT integration.
struct DiscoveryConfig {
    std::string topic;
    std::string payload;
};
// T1, T2, T3, HM, the batch's day and phase, today's exposure and the line's
// failure share as sensors, the ten latches and the eight outputs as binary
// sensors, all of one device named after the base topic.
std::vector<DiscoveryConfig> discoveryConfigs(const MqttTopics& topics);

// A JSON string literal, quotes included; text that is not UTF-8 is taken
// as Windows-1251, as the configuration file is.
std::string jsonString(std::string_view text);

}  // namespace incubator
