// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers of single fields of a record line. They find a field by its
// position (counting "=" signs or spaces), never validate, and accept any
// text: a field that is not there yields the last field reached. They count
// characters, not bytes (UTF-8; any other byte is a character of its own).

#include <string>
#include <string_view>

namespace incubator {

std::string get_T1(std::string_view line);  // first "." turned into ","
std::string get_T2(std::string_view line);  // first "." turned into ","
std::string get_T3(std::string_view line);  // first "." turned into ","
std::string get_HM(std::string_view line);
std::string get_outs(std::string_view line);  // up to 8 characters of the output mask
std::string get_date(std::string_view line);
std::string get_time(std::string_view line);
bool get_N(std::string_view line);  // heater output (mask character 2) on

}  // namespace incubator
