// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed texts of the statistics files: loading, the automatic save's
// failures, and the line readout.

#include "core/history/unsaved_lines.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace incubator {

inline constexpr const char* kTooManyLinesText =
    "Превышено максимальное количество строк! Программа будет работать не правильно!";
inline constexpr const char* kLineReadoutPrefix = "Строка ";
inline constexpr const char* kOpenFileFilter = "txt (*.txt)";

inline constexpr const char* kSaveFailingTitle = "Статистика не записывается";
inline constexpr const char* kSaveResumedTitle = "Статистика снова записывается";
inline constexpr int kSaveBalloonSeconds = 20;

// A load that met a field it could not convert: the file's line number
// (1-based) and the field's text.
std::string conversionErrorText(std::size_t lineNumber, const std::string& field);

// A load whose file could not be read.
std::string fileReadErrorText(const std::string& path, const std::error_code& error);

// Why the day file cannot be written, in the operator's words.
std::string saveFailureReason(const std::error_code& error);

// The status bar while writing fails: "Статистика не записывается: <reason>",
// and how many lines were lost, if any.
std::string saveFailureStatusText(const std::error_code& error, std::size_t droppedLines);

// The status bar's hint while writing fails: where every line is.
std::string saveFailureHint(const std::string& dayFile, std::size_t pendingLines, std::size_t movedLines,
                            const std::string& spillFile);

// The balloon said once when writing begins to fail.
std::string saveFailingBalloonText(const std::error_code& error, const std::string& dayFile);

// The balloon said when writing works again.
std::string saveResumedBalloonText(const std::string& dayFile, std::size_t droppedLines);

// At close: the day file refused the pending lines...
std::string closingFlushFailureText(const std::filesystem::path& dayFile, const std::error_code& error);
// ...and where they went instead.
std::string spillResultText(const SpillResult& spill);

// At start: an unsaved-lines file whose lines could not be added to the day file.
std::string recoveryFailureText(const RecoveryFailure& failure);
// At start: how many unsaved lines were added to the day file, and how many
// were no record lines and where they went; empty when there were none.
std::string recoveryResultText(const RecoveryResult& recovered);

}  // namespace incubator
