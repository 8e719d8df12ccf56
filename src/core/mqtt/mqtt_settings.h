// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Mqtt section of the configuration file, and the password file it names.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace incubator {

class IniFile;

struct MqttSettings {
    std::string host;  // empty: publishing is off
    int port = 1883;
    std::string baseTopic;
    std::string clientId;  // empty: the library makes one up
    std::string user;
    std::filesystem::path passwordFile;
    bool tls = false;
    std::filesystem::path caFile;  // empty: the system's certificate authorities
    bool discovery = true;
    bool acceptCommands = false;

    bool enabled() const { return !host.empty(); }
    bool operator==(const MqttSettings&) const = default;
};

// `hostName` names the default topic.
MqttSettings readMqttSettings(const IniFile& ini, std::string_view hostName);

// The password is the file's first line. A file that its group or others
// may read or write is refused: a password there is no secret any more. So
// are a file of another user than root or this one, and a path through a
// folder of such a user or through a link that the kernel's protected-links
// rule would not follow: another user may have planted it.
struct PasswordRefused {
    std::string reason;  // a whole sentence naming the file
};
std::variant<std::string, PasswordRefused> readPasswordFile(const std::filesystem::path& path);

}  // namespace incubator
