// SPDX-License-Identifier: GPL-3.0-or-later
// decode: replays a capture through the receiver and the decoder.

#include "tool_commands.h"

#include "core/common/local_clock.h"
#include "core/history/sample_record.h"
#include "core/link/frame_receiver.h"
#include "core/link/hex_text.h"
#include "core/link/telemetry_frame.h"

#include <iostream>
#include <optional>
#include <sstream>

namespace incubator::tool {
namespace {

// Feeds hexadecimal lines from standard input to a FrameReceiver as if each were one delivery from
// the port, then decodes the frames it returns and prints a record line for each good one. A blank
// line stands for a silence. A bad option or a line that is not hexadecimal ends the run with
// status 2, whereas a frame that fails its check is reported on standard output and the replay
// goes on.
bool isBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// "dd.mm.yy hh:mm:ss"
std::optional<LocalDateTime> parseMoment(const std::string& text)
{
    LocalDateTime at;
    char dot1 = 0, dot2 = 0, colon1 = 0, colon2 = 0;
    std::istringstream in(text);
    int yy = 0;
    in >> at.day >> dot1 >> at.month >> dot2 >> yy >> at.hour >> colon1 >> at.minute >> colon2 >> at.second;
    if (!in || dot1 != '.' || dot2 != '.' || colon1 != ':' || colon2 != ':') return std::nullopt;
    in >> std::ws;
    // Trailing blanks are accepted, but other text after the seconds refuses the whole moment.
    if (!in.eof()) return std::nullopt;
    // The year is given without its century: 24 becomes 2024.
    at.year = 2000 + yy;
    return at;
}

}  // namespace

int runDecode(const Arguments& args)
{
    DecodeOptions options;
    // Without --at each record gets the clock's time at decoding; a fixed moment makes the output
    // repeatable.
    std::optional<LocalDateTime> fixedMoment;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--sht10") {
            options.SHT10 = true;
        } else if (args[i] == "--no-round") {
            options.Okruglenie = false;
        } else if (args[i] == "--at" && i + 1 < args.size()) {
            fixedMoment = parseMoment(args[++i]);
            if (!fixedMoment) {
                std::cerr << "incubator-tool decode: --at wants \"dd.mm.yy hh:mm:ss\", got '" << args[i] << "'\n";
                return 2;
            }
        } else {
            std::cerr << "incubator-tool decode: unknown option '" << args[i] << "'\n";
            printCommandUsage(std::cerr, "decode");
            return 2;
        }
    }

    // One receiver serves the whole input, so its state carries over from line to line.
    FrameReceiver receiver;
    std::string line;
    for (int lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
        if (isBlankLine(line)) {
            receiver.silenceTimerFired(true);
            continue;
        }
        const auto bytes = parseHexPairs(line);
        if (!bytes) {
            std::cerr << "incubator-tool decode: line " << lineNumber << ": not hexadecimal byte pairs: " << line << "\n";
            return 2;
        }
        // The number of frames need not match the number of lines: a delivery may complete none,
        // or more than one.
        for (const ReceivedFrame& frame : receiver.bytesDelivered(*bytes, options.SHT10)) {
            const auto sample = decodeFrame(frame.span(), options);
            if (sample)
                std::cout << recordLine(*sample, fixedMoment ? *fixedMoment : localNow()) << '\n';
            else
                std::cout << "checksum error\n";
        }
    }
    return 0;
}

}  // namespace incubator::tool
