// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/day_summary.h"

#include "core/common/decimal_text.h"
#include "core/overview/event_marks.h"

#include <algorithm>
#include <cstdio>

namespace incubator {
namespace {

// Seconds sample `i` stands for.
int weightOf(const HistoryStore& store, std::size_t i)
{
    // The next sample may belong to the following day, so a day's last sample can count past
    // midnight. Samples at 0, 10 and 40 s with no gap marked between them weigh 10 s, 30 s and,
    // for the last, one samplePeriod().
    const auto& samples = store.samples();
    if (i + 1 >= samples.size() || store.gapBefore(i + 1)) return store.samplePeriod();
    return samples[i + 1].second - samples[i].second;
}

// Characters of UTF-8 text: every byte but a continuation byte.
std::size_t characterCount(std::string_view text)
{
    // Column widths need characters, not bytes: "День" is 8 bytes but 4 characters.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool outside(int value, int low, int high) { return value < low || value > high; }

// Sums over one day's samples.
struct DayTotals {
    long long t1Sum = 0;
    long long humiditySum = 0;
    std::size_t humidityCount = 0;
    long long seconds = 0;
    long long heaterSeconds = 0;
    long long humidifierSeconds = 0;
    long long t1OutSeconds = 0;
    long long humidityOutSeconds = 0;
};

// summarizeDay calls this once per sample of the day. The means add up plain values, while the
// shares and the minutes outside the bands add up weights, so a longer step to the next sample
// counts in the latter only.
void addSample(const HistoryStore& store, const StoredDay& day, std::size_t i, DaySummary& summary,
               DayTotals& totals)
{
    const StoredSample& s = store.samples()[i];
    const int weight = weightOf(store, i);
    const int t1 = s.of(Series::T1);
    const int humidity = s.of(Series::Humidity);
    summary.t1.include(t1);
    totals.t1Sum += t1;
    totals.seconds += weight;
    if (s.outputs & kHeaterOutputBit) totals.heaterSeconds += weight;
    if (s.outputs & kHumidifierOutputBit) totals.humidifierSeconds += weight;
    // Bands are in tenths; values in hundredths.
    if (day.bands && outside(t1, day.bands->t1Low * 10, day.bands->t1High * 10)) totals.t1OutSeconds += weight;
    // A sample without humidity still counts for T1 and the outputs, but not for the humidity
    // range, mean or minutes; hence the separate humidityCount.
    if (humidity != kNoHumidity) {
        summary.humidity.include(humidity);
        totals.humiditySum += humidity;
        ++totals.humidityCount;
        // Unlike T1, humidity is compared with its band in the same unit, so nothing is scaled.
        if (day.bands && outside(humidity, day.bands->humidityLow, day.bands->humidityHigh))
            totals.humidityOutSeconds += weight;
    }
    const bool trayMoving = s.outputs & kTrayMovementOutputBit;
    // Looks back across midnight, so a turn that runs from one day into the next counts once, on
    // the day it began. A gap ends the run: a tray found moving after it counts as a new turn.
    const bool wasMoving = i > 0 && !store.gapBefore(i) && (store.samples()[i - 1].outputs & kTrayMovementOutputBit);
    if (trayMoving && !wasMoving) ++summary.trayTurns;
    // The day's first sample is left out, so a silence across midnight is charged to neither day.
    if (i > day.first) {
        const int gap = s.second - store.samples()[i - 1].second;
        // Strictly greater, so of equal gaps the earliest is kept.
        if (gap > summary.longestGapSeconds) {
            summary.longestGapSeconds = gap;
            summary.longestGapAt = store.samples()[i - 1].second;
        }
    }
}

DaySummary summarizeDay(const HistoryStore& store, const StoredDay& day, bool eventsRead)
{
    DaySummary summary;
    summary.date = day.date;
    summary.samples = day.end - day.first;
    DayTotals totals;
    for (std::size_t i = day.first; i < day.end; ++i) addSample(store, day, i, summary, totals);
    // The mean stays in hundredths, unrounded; the guard keeps a day without samples from dividing
    // by zero.
    if (summary.samples > 0) summary.t1Mean = double(totals.t1Sum) / double(summary.samples);
    if (totals.humidityCount > 0) summary.humidityMean = double(totals.humiditySum) / double(totals.humidityCount);
    if (totals.seconds > 0) {
        summary.heaterShare = double(totals.heaterSeconds) / double(totals.seconds);
        summary.humidifierShare = double(totals.humidifierSeconds) / double(totals.seconds);
    }
    if (day.bands) {
        summary.t1OutMinutes = double(totals.t1OutSeconds) / 60.0;
        summary.humidityOutMinutes = double(totals.humidityOutSeconds) / 60.0;
    }
    // Without the events the count stays unset, and summaryCells shows a dash, not a 0 that nobody
    // counted. The day is half-open, so an event exactly at midnight goes to the new day.
    if (eventsRead) {
        summary.checkByteFailures = int(std::count_if(store.events().begin(), store.events().end(), [&](const EventMark& e) {
            return isCheckByteFailure(e) && e.second >= day.midnight && e.second < day.nextMidnight;
        }));
    }
    return summary;
}

std::string degrees(int hundredths) { return formatFixed(hundredths / 100.0, 2); }

// One decimal without formatFixed's second integer digit: "0,5", not "00,5".
std::string oneDecimal(double value)
{
    std::string text = formatFixed(value, 1);
    // "00,5" becomes "0,5" and "05,2" becomes "5,2"; "10,0" is left alone because it does not
    // start with a zero.
    if (text.size() > 3 && text[0] == '0' && text[1] != ',') text.erase(0, 1);
    return text;
}

std::string optionalMinutes(const std::optional<double>& minutes) { return minutes ? oneDecimal(*minutes) : "—"; }
std::string percent(double share) { return oneDecimal(share * 100.0); }

std::string gapText(int seconds)
{
    char buffer[32];
    // 3725 s gives "1:02:05".
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

}  // namespace

std::vector<DaySummary> summarizeDays(const HistoryStore& store, bool eventsRead)
{
    std::vector<DaySummary> days;
    for (const StoredDay& day : store.days()) days.push_back(summarizeDay(store, day, eventsRead));
    return days;
}

std::vector<std::string> summaryHeader()
{
    // Titles and the cells of summaryCells pair up by position, so a new column must go in the
    // same place in both.
    return {"День",     "Строк",      "T1 мин",     "T1 ср",     "T1 макс",     "HM мин",    "HM ср",
            "HM макс",  "T1 вне, мин", "HM вне, мин", "Нагрев, %", "Увлажн., %", "Повороты", "Перерыв",
            "Ошибки КС"};
}

std::vector<std::string> summaryCells(const DaySummary& day)
{
    const bool humid = !day.humidity.empty;
    // A dash marks a value that does not exist; summaryCsv looks for this very text to leave the
    // cell empty, so the two must match. t1Mean is formatted directly because degrees() takes an
    // int and would cut off its fraction.
    return {dateText(day.date),
            std::to_string(day.samples),
            day.t1.empty ? "—" : degrees(day.t1.low),
            day.t1.empty ? "—" : formatFixed(day.t1Mean / 100.0, 2),
            day.t1.empty ? "—" : degrees(day.t1.high),
            humid ? std::to_string(day.humidity.low) : "—",
            humid ? oneDecimal(day.humidityMean) : "—",
            humid ? std::to_string(day.humidity.high) : "—",
            optionalMinutes(day.t1OutMinutes),
            optionalMinutes(day.humidityOutMinutes),
            percent(day.heaterShare),
            percent(day.humidifierShare),
            std::to_string(day.trayTurns),
            gapText(day.longestGapSeconds),
            day.checkByteFailures ? std::to_string(*day.checkByteFailures) : "—"};
}

std::string summaryText(const std::vector<DaySummary>& days)
{
    std::vector<std::vector<std::string>> rows{summaryHeader()};
    for (const DaySummary& day : days) rows.push_back(summaryCells(day));
    // One entry per title, indexed by the cells of each row, so no row may have more cells than
    // the header.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], characterCount(row[c]));
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) line += "  ";
            // Dates and titles to the left, numbers to the right.
            const std::string pad(widths[c] - characterCount(row[c]), ' ');
            // The header is recognised by its address, which works only while the loop takes the
            // rows by reference.
            line += (c == 0 || &row == &rows.front()) ? row[c] + pad : pad + row[c];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + '\n';
    }
    return text;
}

std::string summaryCsv(const std::vector<DaySummary>& days)
{
    // Cells are not quoted. Decimal commas and titles such as "T1 вне, мин" do not clash with the
    // ";" between cells, but a ";" inside a cell would split it in two.
    const auto line = [](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) text += (c ? ";" : "") + (cells[c] == "—" ? std::string() : cells[c]);
        return text + "\r\n";
    };
    std::string csv = line(summaryHeader());
    for (const DaySummary& day : days) csv += line(summaryCells(day));
    return csv;
}

}  // namespace incubator
