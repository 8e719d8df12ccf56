// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_messages.h"
#include "core/mqtt/mqtt_settings.h"
#include "core/settings/ini_file.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

using test::ScratchFolder;

// Pins the whole JSON text for a record line, so a change in the order or form of a field fails
// here. Decimal commas become points and padding zeros go: "09,5000" gives 9.5 and "00,0" gives 0.
// A humidity of -1 becomes null. In OUT a digit at its place is true and an underscore false, so
// "_2__5___" sets the second and fifth outputs. The offset is in seconds: -(3 * 3600 + 1800) is
// -12600, written as -03:30.
TEST(MqttState, JsonHoldsTheRecordLinesValues)
{
    struct Case {
        const char* line;
        int offset;
        AlarmLatch latches;
        const char* json;
    } const cases[] = {
        {"T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36", 3 * 3600, {},
         R"({"time":"2026-12-14T16:54:36+03:00","t1":37.5,"t2":36.5,"t3":33.9,"hm":75,)"
         R"("outputs":[false,true,false,false,true,false,false,false],"alarms":{"t1":false,"t2":false,"hm":false,"turn":false,"heater":false,"humidifier":false,)"
         R"("emergency_cooling":false,"emergency_relay":false,"exposure":false,"line_noise":false}})"},
        // A plain frame outside the humidity table, exact temperatures, a
        // leading zero, every output and latch, a zone west of UTC.
        {"T1=09,5000  T2=38,0625  T3=00,0  HM=-1  OUT=12345678  01.02.27 00:00:09", -(3 * 3600 + 1800),
         {true, true, true, TurnFault::TurnedInLockdown},
         R"({"time":"2027-02-01T00:00:09-03:30","t1":9.5,"t2":38.0625,"t3":0,"hm":null,)"
         R"("outputs":[true,true,true,true,true,true,true,true],"alarms":{"t1":true,"t2":true,"hm":true,"turn":true,"heater":false,"humidifier":false,)"
         R"("emergency_cooling":false,"emergency_relay":false,"exposure":false,"line_noise":false}})"},
    };
    // The last member is the batch; with nullopt the JSON has no "batch" key at all, which the
    // discovery template for the batch's day relies on.
    for (const Case& c : cases) EXPECT_EQ(stateJson({c.line, c.offset, c.latches, std::nullopt}), c.json) << c.line;
}

TEST(MqttState, TheRunningBatchFollowsTheAlarms)
{
    RecordedSample sample{"T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36", 0, {}, std::nullopt};
    for (const auto& [phase, key] : {std::pair{BatchPhase::Setting, "setting"}, std::pair{BatchPhase::Lockdown, "lockdown"},
                                     std::pair{BatchPhase::Due, "due"}, std::pair{BatchPhase::Overdue, "overdue"}}) {
        // Only the batch changes from one round to the next; the record line, offset and latches
        // stay the same.
        sample.batch = BatchSummary{"курица", 12, 21, phase};
        const std::string json = stateJson(sample).value();
        // Checking the end of the text proves that the batch is the last member and that the
        // object closes after it. The part before it is covered by the test above.
        EXPECT_TRUE(json.ends_with(R"("exposure":false,"line_noise":false},)"
                                   R"("batch":{"species":"курица","day":12,"days":21,"phase":")" +
                                   std::string(key) + R"("}})"))
            << json;
    }
}

TEST(MqttState, NothingForWhatIsNoRecordLine)
{
    // One unreadable field rejects the whole line, so no JSON with gaps is produced. The rows fail
    // in turn on an empty line, plain words, a temperature without digits, a missing time, a
    // letter in the minutes and dashes in the date.
    for (const char* line : {"", "garbage", "T1=xx  T2=36,5  T3=33,9  HM=75  OUT=________  14.12.26 16:54:36",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=________  14.12.26",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=________  14.12.26 16:5x:36",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=________  14-12-26 16:54:36"})
        EXPECT_FALSE(stateJson({line, 0, {}, std::nullopt})) << line;
}

TEST(MqttTopics, NamesUnderTheBase)
{
    const MqttTopics topics{"incubator/barn-2"};
    EXPECT_EQ(topics.state(), "incubator/barn-2/state");
    EXPECT_EQ(topics.event(), "incubator/barn-2/event");
    EXPECT_EQ(topics.availability(), "incubator/barn-2/availability");
    EXPECT_EQ(topics.command(), "incubator/barn-2/command");
    EXPECT_EQ(defaultBaseTopic("farm"), "incubator/farm");
    // The slash, both MQTT wildcards and the blank each become an underscore, so the name stays a
    // single topic level below "incubator".
    EXPECT_EQ(defaultBaseTopic("a/b+c#d e"), "incubator/a_b_c_d_e");
    for (const char* good : {"incubator/farm", "x", "a/b/c"}) EXPECT_TRUE(validBaseTopic(good)) << good;
    // An empty base, a slash at either end and the wildcards + and # are refused.
    for (const char* bad : {"", "/incubator", "incubator/", "incubator/+", "incubator/#"})
        EXPECT_FALSE(validBaseTopic(bad)) << bad;
}

TEST(MqttEvent, TextIsEscapedAndKeptUtf8)
{
    EXPECT_EQ(eventJson({2026, 12, 14, 16, 54, 36}, 0, "T1", "За пределами \"допустимых\"\\\t!"),
              R"({"time":"2026-12-14T16:54:36+00:00","channel":"T1","text":"За пределами \"допустимых\"\\\u0009!"})");
    // These bytes are not valid UTF-8: 0xCF needs a continuation byte behind it and 0xEE is none.
    // They are then read as Windows-1251 and converted. The result carries its own quotes.
    EXPECT_EQ(jsonString("\xcf\xee\xf0\xf2"), "\"Порт\"");  // Windows-1251, as old configuration files hold it
}

TEST(MqttDiscovery, OneDeviceOfSensorsLatchesAndOutputs)
{
    const auto configs = discoveryConfigs(MqttTopics{"incubator/barn 2"});
    // 28 in all. The checks below use fixed indexes, so adding or moving an entity means changing
    // them together with this sum.
    ASSERT_EQ(configs.size(), 6u + 4u + 6u + 4u + 8u);
    std::set<std::string> topics;
    for (const DiscoveryConfig& config : configs) {
        // insert reports false for a topic seen before. Two entities on one topic would overwrite
        // each other's configuration.
        EXPECT_TRUE(topics.insert(config.topic).second) << config.topic;
        EXPECT_TRUE(config.topic.starts_with("homeassistant/")) << config.topic;
        EXPECT_TRUE(config.topic.ends_with("/config")) << config.topic;
        // The blank and the slash stay in the topics but become underscores in the identifiers.
        // The unique_id is matched only up to its last underscore, because what follows differs
        // from entity to entity.
        for (const char* field : {R"("state_topic":"incubator/barn 2/state")", R"("unique_id":"incubator_barn_2_)",
                                  R"("availability_topic":"incubator/barn 2/availability")",
                                  R"("device":{"identifiers":["incubator_barn_2"],"name":"incubator/barn 2")"})
            EXPECT_NE(config.payload.find(field), std::string::npos) << config.topic << " lacks " << field;
    }
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/incubator_barn_2/t1/config");
    EXPECT_NE(configs[3].payload.find(R"("device_class":"humidity")"), std::string::npos);
    // The batch's day and phase: unknown while no batch runs.
    EXPECT_EQ(configs[4].topic, "homeassistant/sensor/incubator_barn_2/batch_day/config");
    EXPECT_NE(configs[4].payload.find("value_json.batch.day if value_json.batch is defined else none"), std::string::npos);
    EXPECT_EQ(configs[5].topic, "homeassistant/sensor/incubator_barn_2/batch_phase/config");
    // These are the same four words that stateJson writes as the phase. Home Assistant accepts
    // only listed options for such a sensor, so a new phase has to be added in both places.
    EXPECT_NE(configs[5].payload.find(R"("options":["setting","lockdown","due","overdue"])"), std::string::npos);
    EXPECT_EQ(configs[9].topic, "homeassistant/binary_sensor/incubator_barn_2/alarm_turn/config");
    EXPECT_NE(configs[9].payload.find("value_json.alarms.turn"), std::string::npos);
    EXPECT_EQ(configs.back().topic, "homeassistant/binary_sensor/incubator_barn_2/output_8/config");
    // Outputs are numbered from 1 in topics and from 0 in the JSON array, so output 8 reads
    // element 7.
    EXPECT_NE(configs.back().payload.find("value_json.outputs[7]"), std::string::npos);
}

TEST(MqttSettings, DefaultsAndTheTopicsTrailingSlash)
{
    ScratchFolder folder;
    // Nothing has been written at this path yet, so the first read returns the defaults alone. The
    // name "farm" enters only through the default topic.
    IniFile ini(folder / "monitor.ini");
    MqttSettings settings = readMqttSettings(ini, "farm");
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.port, 1883);
    EXPECT_EQ(settings.baseTopic, "incubator/farm");
    EXPECT_TRUE(settings.discovery);
    EXPECT_FALSE(settings.acceptCommands);
    ini.writeString("Mqtt", "Host", "broker.lan");
    ini.writeString("Mqtt", "Topic", "barn/2/");
    // A new IniFile on the same path shows that the written values reached the disk and not just
    // the first object's memory.
    settings = readMqttSettings(IniFile(ini.path()), "farm");
    EXPECT_TRUE(settings.enabled());
    // Without the cut the base would end in a slash, a form that validBaseTopic refuses.
    EXPECT_EQ(settings.baseTopic, "barn/2");
}

TEST(MqttPasswordFile, OnlyAFileOfItsOwnerAloneIsRead)
{
    ScratchFolder folder;
    const auto file = folder / "password";
    // The password is the first line without its CR LF; the second line must not become part of
    // it.
    test::writeBytes(file, "s3cret\r\nsecond line\n");
    using std::filesystem::perms;
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    const auto read = readPasswordFile(file);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), "s3cret");

    // Each extra bit is tried alone, giving modes 0640, 0604 and 0620. Write access for the group
    // is refused as well as read access, since it lets others replace the password.
    for (const perms extra : {perms::group_read, perms::others_read, perms::group_write}) {
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write | extra);
        const auto refused = readPasswordFile(file);
        ASSERT_TRUE(std::holds_alternative<PasswordRefused>(refused));
        const std::string& reason = std::get<PasswordRefused>(refused).reason;
        // The refusal has to name the file and the command that mends it, but must not quote the
        // password.
        EXPECT_NE(reason.find(file.string()), std::string::npos) << reason;
        EXPECT_NE(reason.find("chmod 600"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
    }
    EXPECT_TRUE(std::holds_alternative<PasswordRefused>(readPasswordFile(folder / "absent")));
    // A folder is refused in the same way as a missing file, with a reason and not an exception.
    EXPECT_TRUE(std::holds_alternative<PasswordRefused>(readPasswordFile(folder.path())));
}

// A root-only secret must never reach the broker through what another user
// planted: a link in a sticky world-writable folder that the kernel's
// protected-links rule would not follow, their file, or a file in their folder.
TEST(MqttPasswordFile, NothingAnotherUserPlantedIsRead)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link or file needs root";
    constexpr uid_t other = 65534;  // nobody
    // The first four rows must be refused and the last two read. The root-owned link in the shared
    // folder shows that the owner of the link decides, not the fact that it is one.
    struct Case {
        const char* what;
        const char* path;  // read, under the scratch folder
        const char* said;  // in the refusal; nullptr: read
    } const cases[] = {
        {"another user's link in a sticky world-writable folder", "shared/planted", "ссылка другого пользователя"},
        {"another user's link to a folder on the way", "shared/planted-folder/secret", "ссылка другого пользователя"},
        {"another user's file", "real/theirs", "принадлежит другому пользователю (uid 65534)"},
        {"a file in another user's folder", "theirs/roots-password", "принадлежит другому пользователю"},
        {"the reader's own link there", "shared/mine", nullptr},
        {"the reader's own file", "real/secret", nullptr},
    };
    ScratchFolder folder;
    // ASSERT_EQ leaves only this lambda, so after a failed chmod or chown the test is marked
    // failed but its later steps still run. The group argument -1 keeps the group unchanged.
    const auto make = [&](const char* name, const char* text, uid_t owner) {
        test::writeBytes(folder / name, text);
        ASSERT_EQ(::chmod((folder / name).c_str(), 0600), 0);
        ASSERT_EQ(::chown((folder / name).c_str(), owner, -1), 0);
    };
    const auto link = [&](const char* target, const char* name, uid_t owner) {
        std::filesystem::create_symlink(folder / target, folder / name);
        // Changes the owner of the link; chown would hand over the root-owned target and spoil the
        // rows that read it.
        ASSERT_EQ(::lchown((folder / name).c_str(), owner, -1), 0);
    };
    std::filesystem::create_directories(folder / "real");
    std::filesystem::create_directories(folder / "shared");
    std::filesystem::create_directories(folder / "theirs");
    ASSERT_EQ(::chmod((folder / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::chown((folder / "theirs").c_str(), other, -1), 0);
    make("real/secret", "root only\n", 0);
    make("real/theirs", "theirs\n", other);
    // The file itself is root's with mode 0600. It is refused because the owner of the folder
    // could put another file in its place at any time.
    make("theirs/roots-password", "root only\n", 0);
    link("real/secret", "shared/planted", other);
    // Here the last part of the path is an ordinary root-owned file, so only a check of every step
    // on the way finds the planted link.
    link("real", "shared/planted-folder", other);
    link("real/secret", "shared/mine", 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = folder / c.path;
        const auto read = readPasswordFile(path);
        if (c.said == nullptr) {
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_EQ(std::get<std::string>(read), "root only");
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<PasswordRefused>(read));
        const std::string& reason = std::get<PasswordRefused>(read).reason;
        // The message starts with the path as it was asked for, not with the target of a link.
        EXPECT_TRUE(reason.starts_with("Файл пароля MQTT " + path.string() + " ")) << reason;
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_EQ(reason.find("root only"), std::string::npos) << reason;
    }
}

}  // namespace
}  // namespace incubator
