// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text brought from the Windows version of the program is in code page 1251;
// everything this program writes is UTF-8.

#include <string>
#include <string_view>

namespace incubator {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// `bytes` with every byte that does not start a well-formed UTF-8 sequence
// replaced by U+FFFD, one for each such byte, as Qt's UTF-8 decoder does.
std::string withReplacementCharacters(std::string_view bytes);

// Converts Windows-1251 bytes to UTF-8.
std::string windows1251ToUtf8(std::string_view bytes);

// The longest prefix of `text` that holds at most `count` characters: a
// well-formed UTF-8 sequence is one character, so is any other byte. A
// sequence is never split, whatever the rest of the text holds.
std::string_view firstCharacters(std::string_view text, std::size_t count);

}  // namespace incubator
