// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/recorder_events.h"

#include "core/history/statistics_texts.h"
#include "core/link/link_texts.h"

#include <cerrno>
#include <cstdio>

namespace incubator {
namespace {

// Builds the recorder's texts as strings and writes nothing itself. eventLine() is the common
// frame: it puts time and channel before a text and passes the text through eventText(), so the
// other functions can insert port names, paths and system messages as they come, and a line break
// in one of them still cannot split an event.
std::string quoted(const std::string& port) { return "\"" + port + "\""; }

}  // namespace

std::string eventLine(const LocalDateTime& at, std::string_view channel, std::string_view text)
{
    char time[32];
    // A four-digit year gives 19 characters, as in 2026-12-14 16:54:36, so the 32 bytes have room
    // for the terminating null.
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    return std::string(time) + '\t' + std::string(channel) + '\t' + eventText(text);
}

std::string eventText(std::string_view text)
{
    std::string line;
    // Each break byte is replaced singly, so CR LF leaves two spaces. Russian letters in UTF-8
    // pass whole, as none of their bytes equals CR or LF. Tabs stay, so a reader of the line may
    // split it only at the first two.
    for (const char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    return line;
}

std::string_view alarmChannelName(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return "T1";
    case AlarmChannel::T2: return "T2";
    case AlarmChannel::HM: return "HM";
    case AlarmChannel::Turn: return "turn";
    // Channels without a case above share the watch channel, so only their text tells them apart.
    default: break;
    }
    return kWatchChannel;
}

std::string alarmChangeText(AlarmChannel channel, AlarmChange change, const AlarmLatch& latch)
{
    // `latch` is read only for a latched change; the way back has one text for every channel.
    if (change == AlarmChange::Latched) return std::string(alarmText(channel, latch));
    return "Снова в пределах допустимых значений.";
}

std::string portOpenedText(const std::string& port) { return "Порт " + quoted(port) + " открыт."; }

std::string portRetryingText(const std::string& port, const PortOpenFailure& failure)
{
    return openFailedText(port, failure) + " Повтор каждые 3 с.";
}

std::string portLostText(const std::string& port)
{
    return "Порт " + quoted(port) + " пропал. Повтор открытия каждые 3 с.";
}

std::string portReopenedText(const std::string& port) { return "Порт " + quoted(port) + " снова открыт."; }

std::optional<std::string> saveEventText(const AutomaticSaveReport& report)
{
    if (report.failureBegan) return saveFailingBalloonText(report.error, report.dayFile.string());
    if (report.writingResumed) return saveResumedBalloonText(report.dayFile.string(), report.droppedLines);
    return std::nullopt;
}

std::string configurationReadText(const std::string& path, const std::error_code& readError)
{
    if (!readError) return "Настройки прочитаны из " + path + ".";
    std::string what;
    // The cases are errno numbers compared with the bare value, so `readError` has to carry one;
    // its category counts only for message() in the default case.
    switch (readError.value()) {
    case ENOENT: what = "Файл настроек " + path + " не найден."; break;
    case EISDIR: what = "Вместо файла настроек " + path + " папка."; break;
    case EACCES:
    case EPERM: what = "Файл настроек " + path + " не читается: нет прав на чтение."; break;
    case EINVAL: what = "Файл настроек " + path + " не читается: это не обычный файл."; break;
    default: what = "Файл настроек " + path + " не читается: " + readError.message() + ".";
    }
    return what + " Взяты значения по умолчанию.";
}

std::string recorderStoppedText(std::size_t lines, bool allInDayFiles)
{
    // The count is called written only when all lines reached the day files; otherwise the same
    // number is given as received.
    if (allInDayFiles) return "Регистратор остановлен. Записано строк: " + std::to_string(lines) + ".";
    return "Регистратор остановлен. Получено строк: " + std::to_string(lines) + ", не все записаны в файл статистики.";
}

std::string droppedEventsText(std::size_t dropped)
{
    return "Пропущено событий: " + std::to_string(dropped) + " (их не успевали читать).";
}

}  // namespace incubator
