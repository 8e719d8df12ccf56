// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/analysis/output_reports.h"

#include "core/common/text_encoding.h"
#include "core/history/record_readers.h"
#include "core/history/statistics_file.h"

#include <algorithm>
#include <array>

namespace incubator {
namespace {

using OutputBits = unsigned;  // bit k-1 set: output k is on

constexpr OutputBits output(int character) { return 1u << (character - 1); }

// Character k of the mask counts only when it is the digit k; a position
// past the end of a short mask is clear.
OutputBits outputBits(std::string_view mask)
{
    OutputBits bits = 0;
    for (int character = 1; character <= 8 && !mask.empty(); ++character) {
        const std::string_view next = firstCharacters(mask, 1);
        if (next.size() == 1 && next[0] == '0' + character) bits |= output(character);
        mask.remove_prefix(next.size());
    }
    return bits;
}

constexpr std::string_view kSwitchOn = "Включение";
constexpr std::string_view kSwitchOff = "_Выключение";

// How one report reads a line: its label while the output is on (empty
// while off) and the values printed after the label.
struct ReportRule {
    std::string_view header;
    std::string_view (*labelWhileOn)(OutputBits outputs);
    std::string (*valuesAfterLabel)(std::string_view line);
};

template <int Character>
std::string_view switchedOn(OutputBits outputs)
{
    return (outputs & output(Character)) ? kSwitchOn : std::string_view();
}

// Character 5 wins whether or not 6 is set.
std::string_view trayLabel(OutputBits outputs)
{
    if (outputs & output(5)) return "Реверс  ";
    if (outputs & output(6)) return "Движение";
    return {};
}

std::string_view humidifierLabel(OutputBits outputs)
{
    return (outputs & output(4)) ? "Увлажнение включено" : std::string_view();
}

std::string noValues(std::string_view) { return {}; }
std::string humidityValue(std::string_view line) { return "  " + get_HM(line) + "%"; }
std::string temperatureValues(std::string_view line) { return "  T1=" + get_T1(line) + " T2=" + get_T2(line); }

std::string eventLine(std::string_view line, std::string_view label, const ReportRule& rule)
{
    return get_date(line) + "  " + get_time(line) + "    " + std::string(label) + rule.valuesAfterLabel(line);
}

// The one scan of every report: each switch is printed once, at the first
// line of the new state. The stamp is read only for printed lines.
std::vector<std::string> scanOutputs(std::span<const std::string> lines, const ReportRule& rule)
{
    std::vector<std::string> report{std::string(rule.header)};
    std::string_view current;
    std::string_view lastPrinted;
    bool wasOn = false;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const std::string_view onLabel = rule.labelWhileOn(outputBits(get_outs(line)));
        const bool on = !onLabel.empty();
        if (on) current = onLabel;
        else if (wasOn) current = kSwitchOff;
        wasOn = on;
        if (!current.empty() && current != lastPrinted) {
            report.push_back(eventLine(line, current, rule));
            lastPrinted = current;
        }
    }
    return report;
}

// Note the header of D: its "Т1" and "Т2" are Cyrillic (its caption's are Latin).
constexpr ReportRule kTrayTurns{"- Движение лотков -", trayLabel, noValues};
constexpr ReportRule kHumidity{"- Влажность -", humidifierLabel, humidityValue};
constexpr ReportRule kT1T2Difference{"- Разность между Т1 и Т2 -", switchedOn<3>, temperatureValues};
constexpr ReportRule kHeater{"- Включение вывода НАГРЕВ (2) -", switchedOn<2>, temperatureValues};
constexpr ReportRule kBuzzer{"- Звуковая сигнализация -", switchedOn<1>, noValues};
constexpr ReportRule kEmergencyCooling{"- Включение вывода аварийного охлаждения -", switchedOn<7>, noValues};
constexpr ReportRule kEmergencyRelay{"- Включение вывода аварийного реле -", switchedOn<8>, noValues};

// The Т in line 3 is Cyrillic.
constexpr std::array<std::string_view, 8> kLegend = {
    "1 - Звуковая сигнализация",
    "2 - Включение вывода НАГРЕВ",
    "3 - Разность между Т1 и Т2",
    "4 - Увлажнение включено",
    "5 - Движение",
    "6 - Реверс",
    "7 - Включение вывода аварийного охлаждения",
    "8 - Включение вывода аварийного реле",
};

}  // namespace

std::vector<std::string> ReportTrayTurns(std::span<const std::string> lines) { return scanOutputs(lines, kTrayTurns); }
std::vector<std::string> ReportHumidity(std::span<const std::string> lines) { return scanOutputs(lines, kHumidity); }
std::vector<std::string> ReportT1T2Difference(std::span<const std::string> lines) { return scanOutputs(lines, kT1T2Difference); }
std::vector<std::string> ReportHeater(std::span<const std::string> lines) { return scanOutputs(lines, kHeater); }
std::vector<std::string> ReportBuzzer(std::span<const std::string> lines) { return scanOutputs(lines, kBuzzer); }
std::vector<std::string> ReportEmergencyCooling(std::span<const std::string> lines) { return scanOutputs(lines, kEmergencyCooling); }
std::vector<std::string> ReportEmergencyRelay(std::span<const std::string> lines) { return scanOutputs(lines, kEmergencyRelay); }

namespace {

constexpr std::array<ReportDescription, 7> kReports = {{
    {'L', "Перевороты лотков", kTrayTurns.header, ReportTrayTurns},
    {'H', "Влажность", kHumidity.header, ReportHumidity},
    {'D', "Разность T1 T2", kT1T2Difference.header, ReportT1T2Difference},
    {'N', "Включение нагрева", kHeater.header, ReportHeater},
    {'Z', "Звуковой сигнал", kBuzzer.header, ReportBuzzer},
    {'O', "Аварийное охлаждение", kEmergencyCooling.header, ReportEmergencyCooling},
    {'A', "Аварийное реле", kEmergencyRelay.header, ReportEmergencyRelay},
}};

}  // namespace

std::span<const ReportDescription> reportDescriptions() { return kReports; }

std::optional<ReportDescription> findReport(char kind)
{
    for (const ReportDescription& report : kReports)
        if (report.kind == kind) return report;
    return std::nullopt;
}

std::span<const std::string_view> outputLegend() { return kLegend; }

std::vector<std::string> historyListLines(std::string_view fileBytes)
{
    constexpr std::string_view kByteOrderMark = "\uFEFF";
    // The paragraph separator and the two frame marks of Qt's text document.
    constexpr std::array<std::string_view, 3> kLineBreakingCharacters = {"\u2029", "\uFDD0", "\uFDD1"};
    if (fileBytes.starts_with(kByteOrderMark)) fileBytes.remove_prefix(kByteOrderMark.size());

    std::vector<std::string> lines = statisticsFileLines(fileBytes);
    for (std::string& line : lines) {
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;  // a record line: nothing to replace
        line = withReplacementCharacters(line);
        for (const std::string_view breaking : kLineBreakingCharacters)
            for (std::size_t at = 0; (at = line.find(breaking, at)) != std::string::npos;)
                line.replace(at, breaking.size(), "\uFFFD");
    }
    return lines;
}

}  // namespace incubator
