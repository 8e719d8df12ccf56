// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/record_scan.h"

namespace incubator {
namespace {

// A cursor over the line; every reader advances it only on success.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ == text_.size(); }

    bool literal(std::string_view expected)
    {
        // at_ never passes the end, so substr() cannot throw; a text that is too short simply
        // compares unequal.
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

    bool digit(int& into)
    {
        // The digit is appended to what `into` already holds, so callers set it to 0 first.
        if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
        into = into * 10 + (text_[at_++] - '0');
        return true;
    }

    bool twoDigits(int& into)
    {
        into = 0;
        return digit(into) && digit(into);
    }

    // "-"? digits [,.] 1..4 digits, as hundredths rounded half away from zero.
    bool temperature(int& hundredths)
    {
        const bool negative = literal("-");
        long magnitude = 0;
        int digits = 0;
        // `d` goes back to 0 before each digit because digit() multiplies what it finds. A fifth
        // whole digit stays unread, and the decimal mark test then refuses the number.
        for (int d = 0; digits < 4 && (d = 0, digit(d)); ++digits) magnitude = magnitude * 10 + d;
        if (digits == 0 || !(literal(",") || literal("."))) return false;
        int decimals = 0;
        long fraction = 0;
        for (int d = 0; decimals < 4 && (d = 0, digit(d)); ++decimals) fraction = fraction * 10 + d;
        if (decimals == 0) return false;
        // Brings the fraction to four places: ",5" becomes 5000 and ",25" becomes 2500.
        for (int i = decimals; i < 4; ++i) fraction *= 10;
        const long tenThousandths = magnitude * 10000 + fraction;
        // Rounding works on the magnitude and the sign comes after, so halves go away from zero:
        // "-0,125" is 1250, plus 50 is 1300, divided by 100 is 13, giving -13.
        const long rounded = (tenThousandths + 50) / 100;
        hundredths = static_cast<int>(negative ? -rounded : rounded);
        return true;
    }

    bool integer(int& value)
    {
        const bool negative = literal("-");
        int digits = 0;
        value = 0;
        // Six digits at most, so the value fits an int.
        for (int d = 0; digits < 6 && (d = 0, digit(d)); ++digits) value = value * 10 + d;
        if (negative) value = -value;
        return digits > 0;
    }

    bool mask(std::uint8_t& outputs)
    {
        if (text_.size() - at_ < 8) return false;
        outputs = 0;
        for (int k = 0; k < 8; ++k) {
            const char c = text_[at_ + static_cast<std::size_t>(k)];
            // Place k holds either the digit k + 1 or "_": "_2______" sets bit 1 only and gives 2.
            if (c == static_cast<char>('1' + k)) outputs |= static_cast<std::uint8_t>(1u << k);
            else if (c != '_') return false;
        }
        at_ += 8;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) line.remove_suffix(1);
    return line;
}

bool validMoment(const ScannedRecord& r)
{
    // Two unsigned digits cannot be negative, so the time parts need only an upper bound.
    return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.hour <= 23 && r.minute <= 59 &&
           r.second <= 59;
}

}  // namespace

std::optional<ScannedRecord> scanRecordLine(std::string_view line)
{
    Cursor in(trimmed(line));
    ScannedRecord r;
    int year = 0;
    // Each step runs only when all before it matched, so the cursor stands right behind the last
    // part read. The number of spaces in the literals is part of the format, and atEnd() refuses
    // text after the seconds.
    const bool read = in.literal("T1=") && in.temperature(r.t1) && in.literal("  T2=") && in.temperature(r.t2) &&
                      in.literal("  T3=") && in.temperature(r.t3) && in.literal("  HM=") && in.integer(r.humidity) &&
                      in.literal("  OUT=") && in.mask(r.outputs) && in.literal("  ") && in.twoDigits(r.day) &&
                      in.literal(".") && in.twoDigits(r.month) && in.literal(".") && in.twoDigits(year) &&
                      in.literal(" ") && in.twoDigits(r.hour) && in.literal(":") && in.twoDigits(r.minute) &&
                      in.literal(":") && in.twoDigits(r.second) && in.atEnd();
    r.year = 2000 + year;
    // The fields may be half filled after a failed read; they are dropped here and never reach the
    // caller.
    if (!read || !validMoment(r)) return std::nullopt;
    return r;
}

}  // namespace incubator
