/*
 * Builds the operator's messages for missing data and a failed open; a carriage return sets off
 * the closed-port sentence.
 */
#include "link/link_texts.h"

namespace incubator {

std::string noDataWarningText(bool portOpen, const std::string& portName)
{
    std::string text = "Нет данных от инкубатора.";
    if (!portOpen) text += "\rНе открыт ком порт \"" + portName + "\".";
    return text;
}

std::string openFailedText(const std::string& portName) { return "Не могу открыть порт: " + portName; }

}  // namespace incubator
