// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_settings.h"

#include "core/common/durable_file.h"
#include "core/mqtt/mqtt_messages.h"
#include "core/settings/config_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace incubator {
namespace {

// Longer than any password a broker takes; more is not read.
constexpr std::size_t kMaxPasswordFileBytes = 4096;

// `why` is the rest of a sentence that begins with the path, so callers pass it in lower case and
// with its own full stop.
PasswordRefused refused(const std::filesystem::path& path, const std::string& why)
{
    return {"Файл пароля MQTT " + path.string() + " " + why};
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: st_mode
// 0100644 gives "0644".
std::string accessText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

MqttSettings readMqttSettings(const IniFile& ini, std::string_view hostName)
{
    MqttSettings settings;
    settings.host = read(ini, keys::MqttHost);
    settings.port = read(ini, keys::MqttPort);
    settings.baseTopic = read(ini, keys::MqttTopic);
    while (settings.baseTopic.ends_with('/')) settings.baseTopic.pop_back();
    // Tested after the slashes are stripped, so a topic of only "/" also gets the default, while
    // "home/inc//" becomes "home/inc".
    if (settings.baseTopic.empty()) settings.baseTopic = defaultBaseTopic(hostName);
    settings.clientId = read(ini, keys::MqttClientId);
    settings.user = read(ini, keys::MqttUser);
    settings.passwordFile = read(ini, keys::MqttPasswordFile);
    settings.tls = read(ini, keys::MqttTls);
    settings.caFile = read(ini, keys::MqttCaFile);
    settings.discovery = read(ini, keys::MqttDiscovery);
    settings.acceptCommands = read(ini, keys::MqttAcceptCommands);
    return settings;
}

// The owner and mode are checked on the descriptor that is read, so the
// file cannot be swapped between the check and the read.
std::variant<std::string, PasswordRefused> readPasswordFile(const std::filesystem::path& path)
{
    Place place;
    const PathRules trustedFolders{.trustedOwnersOnly = true};
    // findPlace gives an open folder and a name in it; openat starts from that folder, so the
    // checked path is not walked a second time.
    if (const auto error = findPlace(path, trustedFolders, place))
        return refused(path, "не открывается: " + error.message() + ".");
    // O_NOFOLLOW makes the open fail when the last name is a symbolic link. O_NONBLOCK keeps a
    // FIFO without a writer from blocking here, so the file type test below is reached.
    const FileDescriptor fd(::openat(place.folder.get(), place.name.c_str(),
                                     O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) return refused(path, std::string("не открывается: ") + std::strerror(errno) + ".");
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return refused(path, "не обычный файл.");
    if (!isTrustedOwner(status.st_uid))
        return refused(path, "принадлежит другому пользователю (uid " + std::to_string(status.st_uid) +
                                 "); пароль не прочитан.");
    // 077 covers the group's and others' bits, execute included: 0600 and 0400 pass, 0640 is
    // refused.
    if ((status.st_mode & 077) != 0) {
        return refused(path, "доступен не только владельцу (права " + accessText(status.st_mode) +
                                 "); пароль не прочитан. Нужно: chmod 600 " + path.string() + ".");
    }
    std::array<char, kMaxPasswordFileBytes> buffer{};
    const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
    if (count < 0) return refused(path, std::string("не читается: ") + std::strerror(errno) + ".");
    std::string password(buffer.data(), static_cast<std::size_t>(count));
    // Cuts at the first CR or LF, so the newline an editor adds is not part of the password.
    // Without one, find_first_of gives npos and min keeps the whole length. An empty file gives an
    // empty password, not a refusal.
    password.resize(std::min(password.find_first_of("\r\n"), password.size()));
    return password;
}

}  // namespace incubator
