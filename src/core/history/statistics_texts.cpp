// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/statistics_texts.h"

#include <cerrno>

namespace incubator {
namespace {

// Builds the operator's messages about loading, saving and recovering statistics files from the
// arguments alone. saveFailureReason() words the cause for both the status bar and the failure
// balloon, and the sentence on lost lines is shared by the status bar and the balloon for resumed
// writing. Parts that count lines are left out when the count is zero, so a message names only
// what happened.
std::string lostLinesText(std::size_t droppedLines)
{
    return droppedLines == 0 ? std::string() : "Потеряно строк: " + std::to_string(droppedLines) + ".";
}

}  // namespace

std::string conversionErrorText(std::size_t lineNumber, const std::string& field)
{
    return "Строка " + std::to_string(lineNumber) + " файла: \"" + field +
           "\" не является числом. Загрузка остановлена на этой строке.";
}

std::string fileReadErrorText(const std::string& path, const std::error_code& error)
{
    std::string reason;
    // The numbers compared are errno values. EINVAL is also what readStatisticsFile() reports for
    // a path that is not a regular file, hence its wording.
    switch (error.value()) {
    case EACCES:
    case EPERM: reason = "нет прав на чтение"; break;
    case ENOENT: reason = "файл не найден"; break;
    case EINVAL: reason = "это не обычный файл"; break;
    default: reason = error.message();
    }
    return "Не удалось прочитать файл " + path + ": " + reason + ".";
}

std::string saveFailureReason(const std::error_code& error)
{
    // Other categories number their errors in their own way, so an equal number could mean
    // something else; their own message is used instead.
    if (error.category() != std::system_category() && error.category() != std::generic_category())
        return error.message();
    switch (error.value()) {
    case EACCES:
    case EPERM: return "нет прав на запись";
    case ENOSPC: return "диск заполнен";
    case EDQUOT: return "исчерпана квота диска";
    case EROFS: return "диск только для чтения";
    case ENOENT: return "нет папки";
    case ENOTDIR: return "вместо папки журнала файл";
    case ELOOP: return "файл журнала — ссылка";
    case EINVAL: return "файл журнала — не обычный файл";
    case EIO: return "ошибка диска";
    case EFBIG: return "файл слишком велик";
    default: return error.message();
    }
}

std::string saveFailureStatusText(const std::error_code& error, std::size_t droppedLines)
{
    std::string text = std::string(kSaveFailingTitle) + ": " + saveFailureReason(error) + ".";
    // The test is needed although lostLinesText() returns nothing for 0: without it the text would
    // end in a stray space.
    if (droppedLines != 0) text += " " + lostLinesText(droppedLines);
    return text;
}

std::string saveFailureHint(const std::string& dayFile, std::size_t pendingLines, std::size_t movedLines,
                            const std::string& spillFile)
{
    std::string text = "Файл статистики: " + dayFile + "\nЖдут записи в памяти строк: " + std::to_string(pendingLines);
    // The spill file is named only when lines went there, so it need not be known otherwise.
    if (movedLines != 0) text += "\nПеренесено в " + spillFile + " строк: " + std::to_string(movedLines);
    return text;
}

std::string saveFailingBalloonText(const std::error_code& error, const std::string& dayFile)
{
    return "Не удаётся записать " + dayFile + ": " + saveFailureReason(error) +
           ". Строки хранятся в памяти, запись повторяется при каждом сохранении.";
}

std::string saveResumedBalloonText(const std::string& dayFile, std::size_t droppedLines)
{
    std::string text = "Ожидавшие строки записаны в " + dayFile + ".";
    // Writing again does not bring back dropped lines, so their number is still told here.
    if (droppedLines != 0) text += " " + lostLinesText(droppedLines);
    return text;
}

std::string closingFlushFailureText(const std::filesystem::path& dayFile, const std::error_code& error)
{
    return "Не удалось дописать статистику в " + dayFile.string() + " (" + error.message() + ").";
}

std::string spillResultText(const SpillResult& spill)
{
    // The error decides first: spillUnsavedLines() sets `file` only when a place accepted the
    // lines.
    if (spill.error) return "Сохранить строки отдельно тоже не удалось (" + spill.error.message() + "): они потеряны.";
    return "Строки сохранены в " + spill.file.string() + " и будут дописаны при следующем запуске.";
}

std::string recoveryFailureText(const RecoveryFailure& failure)
{
    // The text ends without a full stop, and whether lines are still waiting is not part of it.
    return "Не удалось дописать несохранённые строки из " + failure.file.string() + " (" + failure.error.message() + ")";
}

std::string recoveryResultText(const RecoveryResult& recovered)
{
    std::string text;
    // Recovered and rejected lines are told independently: either sentence may stand alone, and
    // with neither the text stays empty.
    if (recovered.recoveredLines != 0)
        text = "Дописано в " + recovered.dayFile.string() + " несохранённых строк: " +
               std::to_string(recovered.recoveredLines) + ".";
    if (recovered.rejectedLines != 0) {
        // The space is put in only when a first sentence stands before it.
        if (!text.empty()) text += " ";
        text += "Отложено в " + recovered.rejectedFile.string() +
                " повреждённых строк: " + std::to_string(recovered.rejectedLines) + ".";
    }
    return text;
}

}  // namespace incubator
