// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace incubator {
namespace {

// 0x80..0xBF of Windows-1251; 0xC0..0xFF are U+0410..U+044F in order.
// 0x98 is unassigned and passes through as U+0098.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// The parameter is unsigned on purpose: as a signed char, a byte such as 0xE0 would be negative
// and pass the first test as ASCII. Byte 0xB8 reads table entry 0x38, U+0451; byte 0xE0 skips the
// table and gives 0x0410 + 0x20 = U+0430.
char32_t windows1251ToCodePoint(unsigned char byte)
{
    if (byte < 0x80) return byte;
    if (byte < 0xC0) return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

// Code points below U+10000 are all this table can produce.
void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // Two bytes carry 5 + 6 bits: U+0451 gives 0xC0 | 0x11 = 0xD1, then 0x80 | 0x11 = 0x91.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence starting at `at`, or 0.
std::size_t sequenceLength(std::string_view bytes, std::size_t at)
{
    // The lead byte is read without a bounds check, so callers must keep `at` below bytes.size().
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t codePoint = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; a stray
    // continuation byte and 0xF5 or above end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and the loop below relies on
    // this check to stay inside the view.
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(next)) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. E0 80 80
    // decodes to 0, below 0x800, so it is overlong.
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = codePoint < kSmallest[length];
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The upper bound is still needed after the lead test: F4 90 80 80 has an accepted lead but
    // decodes to 0x110000.
    return overlong || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

}  // namespace

// Empty input is valid, since the loop finds nothing to refuse.
bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string withReplacementCharacters(std::string_view bytes)
{
    constexpr std::string_view kReplacementCharacter = "\uFFFD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0) {
            out += kReplacementCharacter;
            // Only one byte is skipped, so a good character right after a broken sequence
            // survives: E2 82 41 gives two replacement characters and then "A".
            ++at;
        } else {
            out.append(bytes, at, length);
            at += length;
        }
    }
    return out;
}

std::string windows1251ToUtf8(std::string_view bytes)
{
    std::string out;
    // An estimate, not a bound: Cyrillic letters take two bytes, but entries such as U+20AC take
    // three and may make the string grow.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) appendUtf8(out, windows1251ToCodePoint(static_cast<unsigned char>(byte)));
    return out;
}

std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    // A malformed byte has length 0 and must still advance by one, or the loop would spend the
    // rest of `count` on the same spot and return too short a prefix.
    for (std::size_t characters = 0; at < text.size() && characters < count; ++characters)
        at += std::max<std::size_t>(sequenceLength(text, at), 1);
    // The result is a view into the caller's text and lives no longer than that text.
    return text.substr(0, at);
}

}  // namespace incubator
