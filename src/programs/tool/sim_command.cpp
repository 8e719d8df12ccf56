// SPDX-License-Identifier: GPL-3.0-or-later
// sim: plays a simulated incubator controller into a serial device or a
// pseudo-terminal of its own, paced in real time.

#include "tool_commands.h"

#include "core/common/file_descriptor.h"
#include "core/link/simulated_controller.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace incubator::tool {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kLongestSleep = 250ms;      // bounds the delay of a stop request that races a sleep
constexpr auto kFullOutputPause = 50ms;    // between retries while the line takes nothing
constexpr auto kTolerableLag = 1s;         // later than this, the schedule moves on instead of catching up
constexpr auto kBitTime = std::chrono::duration<double>(1.0 / 4800);  // the line's speed
constexpr int kBitsPerByte = 10;           // start bit, 8 data bits, stop bit
constexpr auto kReaderGrace = 3s;          // a pseudo-terminal's last bytes wait this long for a reader
constexpr auto kSettle = 50ms;             // for written bytes to reach the pseudo-terminal's input queue

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);  // no SA_RESTART: a signal cuts a wait short
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Sleeps until `deadline` or a stop request, whichever comes first.
void waitUntil(Clock::time_point deadline)
{
    while (!stopRequested) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const auto slice = std::min(std::chrono::ceil<std::chrono::milliseconds>(left),
                                    std::chrono::milliseconds(kLongestSleep));
        ::poll(nullptr, 0, static_cast<int>(slice.count()));
    }
}

struct Line {
    std::string name;
    FileDescriptor out;    // frames are written here
    FileDescriptor slave;  // pseudo-terminal only: held so that the master never sees a hang-up
};

struct SimArguments {
    SimOptions model;
    std::string device;  // empty: a pseudo-terminal of our own
    std::optional<long long> count;
    std::optional<Clock::duration> duration;
};

template <typename Number>
std::optional<Number> parseNumber(const std::string& text)
{
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <typename Number>
bool assign(Number& target, std::optional<Number> value)
{
    if (value) target = *value;
    return value.has_value();
}

bool applyValue(SimArguments& parsed, const std::string& option, const std::string& text)
{
    if (option == "--device") {
        parsed.device = text;
        return !text.empty();
    }
    if (option == "--rate") return assign(parsed.model.framesPerSecond, parseNumber<double>(text));
    if (option == "--seed") return assign(parsed.model.seed, parseNumber<std::uint32_t>(text));
    if (option == "--corrupt") return assign(parsed.model.corruptRate, parseNumber<double>(text));
    if (option == "--scenario") return assign(parsed.model.scenario, scenarioFromName(text));
    if (option == "--turn-interval" || option == "--lockdown-after") {
        const auto seconds = parseNumber<long long>(text);
        if (!seconds || *seconds < (option == "--turn-interval" ? 1 : 0)) return false;
        (option == "--turn-interval" ? parsed.model.turnInterval : parsed.model.lockdownAfter) = std::chrono::seconds(*seconds);
        return true;
    }
    if (option == "--count") {
        const auto count = parseNumber<long long>(text);
        if (!count || *count <= 0) return false;
        parsed.count = count;
        return true;
    }
    if (option == "--duration") {
        const auto seconds = parseNumber<double>(text);
        if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return false;
        parsed.duration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds));
        return true;
    }
    return false;
}

bool takesValue(const std::string& option)
{
    for (const char* name : {"--device", "--rate", "--seed", "--corrupt", "--scenario", "--count", "--duration",
                             "--turn-interval", "--lockdown-after"})
        if (option == name) return true;
    return false;
}

std::optional<SimArguments> parseArguments(const Arguments& args)
{
    SimArguments parsed;
    bool pty = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--sht10") {
            parsed.model.sht10 = true;
        } else if (option == "--pty") {
            pty = true;
        } else if (!takesValue(option)) {
            std::cerr << "incubator-tool sim: unknown option '" << option << "'\n";
            printCommandUsage(std::cerr, "sim");
            return std::nullopt;
        } else if (i + 1 == args.size() || !applyValue(parsed, option, args[i + 1])) {
            std::cerr << "incubator-tool sim: " << option << " wants a valid value"
                      << (i + 1 < args.size() ? ", got '" + args[i + 1] + "'" : std::string()) << "\n";
            return std::nullopt;
        } else {
            ++i;
        }
    }
    if (pty && !parsed.device.empty()) {
        std::cerr << "incubator-tool sim: --device and --pty exclude each other\n";
        return std::nullopt;
    }
    return parsed;
}

std::nullopt_t reportFailure(const std::string& what)
{
    std::cerr << "incubator-tool sim: " << what << ": " << std::strerror(errno) << "\n";
    return std::nullopt;
}

// Raw 4800 baud 8N1, no flow control of any kind.
bool configureLine(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    return ::cfsetispeed(&settings, B4800) == 0 && ::cfsetospeed(&settings, B4800) == 0 &&
           ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::optional<Line> openDevice(const std::string& path)
{
    // Non-blocking, so that neither a missing carrier nor a full output queue can hang the run.
    Line line{path, FileDescriptor(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)), FileDescriptor()};
    if (!line.out) return reportFailure("cannot open " + path);
    if (!configureLine(line.out.get())) return reportFailure(path + " is not a usable serial device");
    return line;
}

std::optional<Line> openPseudoTerminal()
{
    Line line;
    line.out = FileDescriptor(::posix_openpt(O_RDWR | O_NOCTTY));
    if (!line.out || ::grantpt(line.out.get()) != 0 || ::unlockpt(line.out.get()) != 0 ||
        ::fcntl(line.out.get(), F_SETFL, O_NONBLOCK) != 0)
        return reportFailure("cannot create a pseudo-terminal");
    const char* slavePath = ::ptsname(line.out.get());
    if (slavePath == nullptr) return reportFailure("cannot name the pseudo-terminal");
    line.name = slavePath;
    line.slave = FileDescriptor(::open(slavePath, O_RDWR | O_NOCTTY));
    if (!line.slave || !configureLine(line.slave.get()))
        return reportFailure("cannot set up " + line.name);
    return line;
}

enum class WriteResult { Written, Stopped, Failed };

// Writes a frame with one write() call when the line has room; while it has
// none (nobody reads, or the line is slower than the rate) waits and retries
// until the run ends.
WriteResult writeFrame(const Line& line, std::span<const std::uint8_t> frame, Clock::time_point end)
{
    while (!frame.empty()) {
        if (stopRequested || Clock::now() >= end) return WriteResult::Stopped;
        const ssize_t written = ::write(line.out.get(), frame.data(), frame.size());
        if (written > 0) {
            frame = frame.subspan(static_cast<std::size_t>(written));
        } else if (written == 0 || errno == EAGAIN) {
            waitUntil(Clock::now() + kFullOutputPause);
        } else if (errno != EINTR) {
            reportFailure("writing to " + line.name + " failed (device gone?)");
            return WriteResult::Failed;
        }
    }
    return WriteResult::Written;
}

std::size_t bytesWaitingAtSlave(const Line& line)
{
    int waiting = 0;
    return ::ioctl(line.slave.get(), FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
}

// Lets the last frames leave: a device drains its output; a pseudo-terminal
// waits a while for a reader to take them, as closing it would throw them away.
void finish(const Line& line)
{
    if (stopRequested) return;
    if (!line.slave) {
        ::tcdrain(line.out.get());
        return;
    }
    const auto giveUp = Clock::now() + kReaderGrace;
    waitUntil(Clock::now() + kSettle);
    while (!stopRequested && Clock::now() < giveUp && bytesWaitingAtSlave(line) > 0)
        waitUntil(Clock::now() + kSettle);
}

int play(SimulatedController& controller, const Line& line, const SimArguments& args)
{
    const auto start = Clock::now();
    const auto end = args.duration ? start + *args.duration : Clock::time_point::max();
    auto origin = start;  // the model's time zero on the clock
    auto lineFree = start;  // when the last frame written has left the line
    for (long long frames = 0; !stopRequested && (!args.count || frames < *args.count);) {
        const SimStep step = controller.next();
        if (step.isSilence()) continue;  // the next frame's time already lies beyond it
        // Frames late by less than kTolerableLag catch up, but no faster than
        // the line carries them: a pseudo-terminal would take them at once,
        // where a real line keeps each frame apart from the next.
        const auto due = std::max(origin + step.at, lineFree);
        if (due >= end) break;
        waitUntil(due);
        const WriteResult result = writeFrame(line, step.frame, end);
        if (result == WriteResult::Failed) return 1;
        if (result == WriteResult::Stopped) break;
        ++frames;
        lineFree = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      kBitTime * kBitsPerByte * static_cast<double>(step.frame.size()));
        const auto lag = Clock::now() - due;
        if (lag > kTolerableLag) origin += lag;
    }
    finish(line);
    return 0;
}

}  // namespace

int runSim(const Arguments& args)
{
    const auto parsed = parseArguments(args);
    if (!parsed) return 2;
    std::optional<SimulatedController> controller;
    try {
        controller.emplace(parsed->model);
    } catch (const std::invalid_argument& error) {
        std::cerr << "incubator-tool sim: " << error.what() << "\n";
        return 2;
    }
    installStopHandlers();
    const auto line = parsed->device.empty() ? openPseudoTerminal() : openDevice(parsed->device);
    if (!line) return 1;
    if (line->slave) std::cout << line->name << std::endl;
    return play(*controller, *line, *parsed);
}

}  // namespace incubator::tool
