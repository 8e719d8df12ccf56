// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_messages.h"

#include "core/alarms/alarm_rules.h"
#include "core/analysis/output_reports.h"
#include "core/common/decimal_text.h"
#include "core/common/program_info.h"
#include "core/common/text_encoding.h"
#include "core/history/record_readers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace incubator {
namespace {

// The state is built for every sample: its pieces are appended to one
// string rather than joined from temporaries.
void appendNumber(std::string& json, double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room. to_chars ignores the locale, which keeps the decimal point JSON needs, and writes
    // no terminator, hence the append up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    json.append(buffer, result.ptr);
}

void appendBool(std::string& json, bool value) { json += value ? "true" : "false"; }

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at)
{
    // A non-digit counts as -100, enough to pull the sum below zero in either place: "9x" gives 90
    // - 100 = -10 and "x9" gives -1000 + 9 = -991. One sign test then covers both characters.
    const auto digit = [&](std::size_t k) { return text[k] >= '0' && text[k] <= '9' ? text[k] - '0' : -100; };
    const int value = 10 * digit(at) + digit(at + 1);
    return value < 0 ? -1 : value;
}

// "dd<separator>dd<separator>dd", as record lines write dates and times.
std::optional<std::array<int, 3>> twoDigitTriple(std::string_view text, char separator)
{
    // The size test comes first because the fixed positions up to 7 are read without further
    // checks.
    if (text.size() != 8 || text[2] != separator || text[5] != separator) return std::nullopt;
    const std::array<int, 3> values{twoDigits(text, 0), twoDigits(text, 3), twoDigits(text, 6)};
    if (values[0] < 0 || values[1] < 0 || values[2] < 0) return std::nullopt;
    return values;
}

// Pads with a zero, so 7 becomes "07". The value must not be negative, and digits above the tens
// are dropped.
void appendTwoDigits(std::string& text, int value)
{
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

// Reads the date as day, month and two-digit year and puts the year in the 2000s: "05.03.24"
// becomes 5 March 2024. Nothing is returned unless both date and time have the expected shape.
std::optional<LocalDateTime> recordLineTime(std::string_view line)
{
    const auto date = twoDigitTriple(get_date(line), '.');
    const auto time = twoDigitTriple(get_time(line), ':');
    if (!date || !time) return std::nullopt;
    return LocalDateTime{2000 + (*date)[2], (*date)[1], (*date)[0], (*time)[0], (*time)[1], (*time)[2]};
}

namespace {

// Output k + 1 is on when the mask holds its own digit at position k; another character or a mask
// that ends early counts as off. The array has eight elements whatever the mask, so the outputs[k]
// templates from entities() find their element.
void appendOutputs(std::string& json, std::string_view mask)
{
    json += '[';
    for (std::size_t k = 0; k < 8; ++k) {
        if (k > 0) json += ',';
        appendBool(json, k < mask.size() && mask[k] == static_cast<char>('1' + k));
    }
    json += ']';
}

// The state's key of each alarm channel, in kAlarmChannels' order.
constexpr std::array<std::string_view, kAlarmChannelCount> kAlarmKeys{
    "t1", "t2", "hm", "turn", "heater", "humidifier", "emergency_cooling", "emergency_relay", "exposure", "line_noise"};

// The first separator is the opening brace and later ones are commas. Keys and channels are paired
// by index alone, so a channel inserted in kAlarmChannels needs its key at the same place in
// kAlarmKeys.
void appendLatches(std::string& json, const AlarmLatch& latches)
{
    char separator = '{';
    for (std::size_t k = 0; k < kAlarmChannels.size(); ++k) {
        json += separator;
        json += '"';
        json += kAlarmKeys[k];
        json += "\":";
        appendBool(json, latched(latches, kAlarmChannels[k]));
        separator = ',';
    }
    json += '}';
}

// Writes degree-seconds as degree-minutes with one decimal: dividing by 6 gives tenths of a
// degree-minute, so 1000 becomes 166.67, rounds to 167 and is sent as 16.7. Like the other
// optional parts it starts with a comma and must follow a member of an open object.
void appendExposure(std::string& json, const DayExposure& exposure)
{
    json += R"(,"exposure":{"t1_above":)";
    appendNumber(json, std::round(exposure.aboveDegreeSeconds / 6) / 10);
    json += R"(,"t1_below":)";
    appendNumber(json, std::round(exposure.belowDegreeSeconds / 6) / 10);
    json += R"(,"hm_minutes":)";
    json += std::to_string(exposure.humidityOutSeconds / 60);
    json += '}';
}

void appendLink(std::string& json, const LinkHealth& link)
{
    // The first key also opens the nested object, so it has to stay first. The elements of the
    // list must share one pair type, which is why the gap is cast; the percentage is a fraction
    // and is appended on its own below.
    for (const auto& [key, value] : {std::pair{R"(,"link":{"frames":)", link.receiver.framesHandedOver},
                                     std::pair{R"(,"check_failures":)", link.receiver.checkByteFailures},
                                     std::pair{R"(,"partial_dropped":)", link.receiver.partialFramesDropped},
                                     std::pair{R"(,"bytes_discarded":)", link.receiver.bytesDiscarded},
                                     std::pair{R"(,"reconnects":)", link.reconnects},
                                     std::pair{R"(,"longest_gap_s":)", static_cast<std::uint64_t>(link.longestGapSeconds)}}) {
        json += key;
        json += std::to_string(value);
    }
    json += R"(,"hour_failure_percent":)";
    appendNumber(json, std::round(link.hourFailurePercent * 10) / 10);
    json += '}';
}

// The species is quoted and escaped by jsonString(), while the phase key goes between literal
// quotes as it is and so must need no escaping. The phase keys also have to agree with the
// "options" of batch_phase in entities(), since Home Assistant rejects an enum state that is not
// listed.
void appendBatch(std::string& json, const BatchSummary& batch)
{
    json += R"(,"batch":{"species":)";
    json += jsonString(batch.species);
    json += R"(,"day":)";
    json += std::to_string(batch.day);
    json += R"(,"days":)";
    json += std::to_string(batch.days);
    json += R"(,"phase":")";
    json += phaseKey(batch.phase);
    json += R"("})";
}

// The node id Home Assistant files the device's entities under.
std::string nodeId(std::string_view base)
{
    std::string id;
    for (const char c : base) {
        // Works byte by byte, so a Cyrillic letter in UTF-8 becomes two underscores;
        // "incubator/pc.1" becomes "incubator_pc_1".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        id += plain ? c : '_';
    }
    return id;
}

// What differs between one discovery entry and the next. objectId goes into both the config topic
// and the unique id, so renaming one makes Home Assistant see a new entity. extraFields is spliced
// in after other members and must start with a comma.
struct Entity {
    std::string component;  // sensor, binary_sensor
    std::string objectId;
    std::string name;
    std::string valueTemplate;
    std::string extraFields;  // ,"key":value... of this kind of entity
};

std::string temperatureFields() { return R"(,"device_class":"temperature","unit_of_measurement":"°C","state_class":"measurement")"; }

// Yields the ON and OFF that the entities name as payload_on and payload_off; value is a path
// inside the state, such as "alarms.t1".
std::string switchTemplate(const std::string& value) { return "{{ 'ON' if value_json." + value + " else 'OFF' }}"; }

// Lists what Home Assistant is to show. The templates read the state by path, so a key renamed in
// stateJson() or its helpers must be renamed here too.
std::vector<Entity> entities()
{
    std::vector<Entity> all = {
        {"sensor", "t1", "T1", "{{ value_json.t1 }}", temperatureFields()},
        {"sensor", "t2", "T2", "{{ value_json.t2 }}", temperatureFields()},
        {"sensor", "t3", "T3", "{{ value_json.t3 }}", temperatureFields()},
        {"sensor", "hm", "HM", "{{ value_json.hm }}",
         R"(,"device_class":"humidity","unit_of_measurement":"%","state_class":"measurement")"},
        // Unknown while no batch runs.
        {"sensor", "batch_day", "День инкубации", "{{ value_json.batch.day if value_json.batch is defined else none }}",
         R"(,"unit_of_measurement":"дн.","icon":"mdi:egg")"},
        {"sensor", "batch_phase", "Фаза инкубации",
         "{{ value_json.batch.phase if value_json.batch is defined else none }}",
         R"(,"device_class":"enum","options":["setting","lockdown","due","overdue"],"icon":"mdi:egg")"},
    };
    for (const auto& [field, channel] :
         {std::pair{"t1", "T1"}, std::pair{"t2", "T2"}, std::pair{"hm", "HM"}, std::pair{"turn", "лотки"}})
        all.push_back({"binary_sensor", std::string("alarm_") + field, std::string("Тревога ") + channel,
                       switchTemplate(std::string("alarms.") + field),
                       R"(,"device_class":"problem","payload_on":"ON","payload_off":"OFF")"});
    // Goes by index because the key comes from kAlarmKeys, the same table appendLatches() writes
    // from.
    for (std::size_t k = 0; k < kAlarmChannels.size(); ++k) {
        if (!isWatchChannel(kAlarmChannels[k])) continue;
        const std::string field(kAlarmKeys[k]);
        // The name is made with a default latch, so it does not depend on which alarms are on at
        // the moment.
        all.push_back({"binary_sensor", "alarm_" + field, std::string(alarmText(kAlarmChannels[k], AlarmLatch{})),
                       switchTemplate("alarms." + field),
                       R"(,"device_class":"problem","payload_on":"ON","payload_off":"OFF")"});
    }
    // Unknown while the program does not say them.
    all.push_back({"sensor", "exposure_above", "T1 выше диапазона сегодня",
                   "{{ value_json.exposure.t1_above if value_json.exposure is defined else none }}",
                   R"(,"unit_of_measurement":"°C·min","state_class":"measurement","icon":"mdi:thermometer-high")"});
    all.push_back({"sensor", "exposure_below", "T1 ниже диапазона сегодня",
                   "{{ value_json.exposure.t1_below if value_json.exposure is defined else none }}",
                   R"(,"unit_of_measurement":"°C·min","state_class":"measurement","icon":"mdi:thermometer-low")"});
    all.push_back({"sensor", "exposure_hm", "Влажность вне диапазона сегодня",
                   "{{ value_json.exposure.hm_minutes if value_json.exposure is defined else none }}",
                   R"(,"unit_of_measurement":"min","state_class":"measurement","icon":"mdi:water-percent-alert")"});
    all.push_back({"sensor", "line_failures", "Ошибки контрольного байта за час",
                   "{{ value_json.link.hour_failure_percent if value_json.link is defined else none }}",
                   R"(,"unit_of_measurement":"%","state_class":"measurement","icon":"mdi:serial-port")"});
    // Ids count from 1 and array elements from 0: the first legend becomes output_1 and reads
    // outputs[0]. The legend therefore has to keep the order of the mask.
    int k = 0;
    for (const std::string_view legend : outputLegend()) {
        const std::string index = std::to_string(k + 1);
        all.push_back({"binary_sensor", "output_" + index, std::string(legend),
                       switchTemplate("outputs[" + std::to_string(k) + "]"), R"(,"payload_on":"ON","payload_off":"OFF")"});
        ++k;
    }
    return all;
}

// Each entity carries this same block, and the shared identifier makes Home Assistant group them
// under one device.
std::string deviceJson(const std::string& base, const std::string& node)
{
    return R"({"identifiers":[)" + jsonString(node) + R"(],"name":)" + jsonString(base) +
           R"(,"model":"incubator-monitor","sw_version":)" + jsonString(kProgramVersion) + "}";
}

}  // namespace

// Replaces the level separator, the wildcards and blanks, so the host name stays a single topic
// level: "my pc" gives "incubator/my_pc". An empty host name leaves a trailing slash, which
// validBaseTopic() refuses.
std::string defaultBaseTopic(std::string_view hostName)
{
    std::string topic = "incubator/";
    for (const char c : hostName) topic += (c == '/' || c == '+' || c == '#' || c == ' ' || c == '\t') ? '_' : c;
    return topic;
}

bool validBaseTopic(std::string_view topic)
{
    // The length 3 is given because the set contains a NUL, at which a plain literal would end.
    // The empty test guards front() and back(), and a slash at either end would add an empty topic
    // level.
    return !topic.empty() && topic.find_first_of(std::string_view("+#\0", 3)) == std::string_view::npos &&
           topic.front() != '/' && topic.back() != '/';
}

std::string isoLocalTime(const LocalDateTime& at, int utcOffsetSeconds)
{
    // The sign is dropped here and written from utcOffsetSeconds below, because appendTwoDigits()
    // cannot take negative values: -12600 gives 210 minutes and the suffix "-03:30".
    const int offsetMinutes = std::abs(utcOffsetSeconds) / 60;
    std::string text = std::to_string(at.year);
    for (const auto& [separator, value] : {std::pair{'-', at.month}, std::pair{'-', at.day}, std::pair{'T', at.hour},
                                           std::pair{':', at.minute}, std::pair{':', at.second},
                                           std::pair{utcOffsetSeconds < 0 ? '-' : '+', offsetMinutes / 60},
                                           std::pair{':', offsetMinutes % 60}}) {
        text += separator;
        appendTwoDigits(text, value);
    }
    return text;
}

// Builds the state from the text of the record line, with latches and the optional parts taken
// from the sample. One measured field or time that cannot be parsed drops the whole state, so no
// partial one is published as complete.
std::optional<std::string> stateJson(const RecordedSample& sample)
{
    const std::string_view line = sample.line;
    if (!line.starts_with("T1=")) return std::nullopt;
    const auto t1 = parseDecimalComma(get_T1(line));
    const auto t2 = parseDecimalComma(get_T2(line));
    const auto t3 = parseDecimalComma(get_T3(line));
    const auto hm = parseInteger(get_HM(line));
    const auto at = recordLineTime(line);
    if (!t1 || !t2 || !t3 || !hm || !at) return std::nullopt;
    std::string json;
    json.reserve(256);
    json += R"({"time":")";
    json += isoLocalTime(*at, sample.utcOffsetSeconds);
    // Each key carries the punctuation before it; the first also closes the quote of the time, so
    // t1 must directly follow it.
    for (const auto& [key, value] : {std::pair{R"(","t1":)", *t1}, std::pair{R"(,"t2":)", *t2}, std::pair{R"(,"t3":)", *t3}}) {
        json += key;
        appendNumber(json, value);
    }
    json += R"(,"hm":)";
    // A negative humidity marks a reading outside the table and is sent as null, not as a number.
    json += *hm < 0 ? std::string("null") : std::to_string(*hm);
    json += R"(,"outputs":)";
    appendOutputs(json, get_outs(line));
    json += R"(,"alarms":)";
    appendLatches(json, sample.latches);
    // Absent parts are left out entirely rather than sent as null, which is what the "is defined"
    // tests in the entity templates rely on.
    if (sample.batch) appendBatch(json, *sample.batch);
    if (sample.exposure != nullptr) appendExposure(json, *sample.exposure);
    if (sample.link != nullptr) appendLink(json, *sample.link);
    json += '}';
    return json;
}

std::string eventJson(const LocalDateTime& at, int utcOffsetSeconds, std::string_view channel, std::string_view text)
{
    return R"({"time":")" + isoLocalTime(at, utcOffsetSeconds) + R"(","channel":)" + jsonString(channel) +
           R"(,"text":)" + jsonString(text) + "}";
}

// Makes one config message per entity. For the base "incubator/pc" the T1 sensor goes to
// "homeassistant/sensor/incubator_pc/t1/config" with the unique id "incubator_pc_t1", so programs
// with different node ids keep their entities apart.
std::vector<DiscoveryConfig> discoveryConfigs(const MqttTopics& topics)
{
    const std::string node = nodeId(topics.base);
    const std::string device = deviceJson(topics.base, node);
    std::vector<DiscoveryConfig> configs;
    for (const Entity& entity : entities()) {
        std::string payload = R"({"name":)" + jsonString(entity.name) + R"(,"unique_id":)" +
                              jsonString(node + "_" + entity.objectId) + R"(,"state_topic":)" +
                              jsonString(topics.state()) + R"(,"value_template":)" + jsonString(entity.valueTemplate) +
                              R"(,"availability_topic":)" + jsonString(topics.availability()) +
                              R"(,"payload_available":"online","payload_not_available":"offline")" +
                              entity.extraFields + R"(,"device":)" + device + "}";
        configs.push_back({"homeassistant/" + entity.component + "/" + node + "/" + entity.objectId + "/config",
                           std::move(payload)});
    }
    return configs;
}

// Returns the text with its surrounding quotes, so callers add none. Bytes that are not valid
// UTF-8 are taken as Windows-1251 and converted, since JSON has to be UTF-8.
std::string jsonString(std::string_view text)
{
    const std::string valid = isValidUtf8(text) ? std::string(text) : windows1251ToUtf8(text);
    std::string json = "\"";
    for (const char c : valid) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be escaped
        // as control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace incubator
