// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/event_queue.h"
#include "core/recorder/event_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace incubator {
namespace {

using namespace std::chrono_literals;

TEST(EventQueue, AFullQueueDropsItsOldestLinesAndCountsThem)
{
    EventQueue queue(3);
    for (const char* line : {"a", "b"}) queue.push(line);
    EventQueue::Taken taken = queue.takeAll();
    EXPECT_EQ(taken.droppedBefore, 0u);
    EXPECT_EQ(taken.lines, (std::deque<std::string>{"a", "b"}));
    EXPECT_TRUE(queue.empty());

    for (const char* line : {"c", "d", "e", "f", "g"}) queue.push(line);
    taken = queue.takeAll();
    EXPECT_EQ(taken.droppedBefore, 2u);
    EXPECT_EQ(taken.lines, (std::deque<std::string>{"e", "f", "g"}));

    queue.push("h");  // the count starts again with each take
    taken = queue.takeAll();
    EXPECT_EQ(taken.droppedBefore, 0u);
    EXPECT_EQ(taken.lines, std::deque<std::string>{"h"});
}

// A pipe whose reader is this test: it may leave the pipe full, as a stalled
// reader does, and read it all later.
class EventPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(ends_), 0); }
    void TearDown() override
    {
        closeEnd(ends_[0]);
        closeEnd(ends_[1]);
    }

    int writeEnd() const { return ends_[1]; }
    void closeReadEnd() { closeEnd(ends_[0]); }
    void closeEnd(int& end)
    {
        if (end >= 0) ::close(end);
        end = -1;
    }

    // Fills the pipe with whole lines "filler"; returns how many.
    std::size_t fill()
    {
        ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        const std::string page = [] {
            std::string text;
            while (text.size() < 4096) text += "filler.\n";  // eight bytes: pages of whole lines
            return text;
        }();
        std::size_t lines = 0;
        while (::write(ends_[1], page.data(), page.size()) == static_cast<ssize_t>(page.size())) lines += 512;
        ::fcntl(ends_[1], F_SETFL, 0);
        return lines;
    }

    // Everything until the write end is closed (by `finish`), one string a line.
    std::vector<std::string> readWhile(const std::function<void()>& finish)
    {
        std::string text;
        std::thread reader([&] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(ends_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        });
        finish();
        closeEnd(ends_[1]);
        reader.join();
        std::vector<std::string> lines;
        for (std::size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.push_back(text.substr(begin, end - begin));
        return lines;
    }

    static EventWriter::Options options(std::size_t capacity, std::chrono::milliseconds exitWait)
    {
        return {capacity, exitWait, [](std::size_t dropped) { return "dropped " + std::to_string(dropped); }};
    }

private:
    int ends_[2] = {-1, -1};
};

TEST_F(EventPipe, LinesTheQueueHoldsAreAllWrittenInOrderBeforeTheEnd)
{
    std::vector<std::string> said;
    for (int i = 0; i < 3000; ++i) said.push_back("line " + std::to_string(i));
    const std::vector<std::string> read = readWhile([&] {
        EventWriter writer(writeEnd(), options(said.size(), 10s));
        for (const std::string& line : said) writer.write(line);
    });
    EXPECT_EQ(read, said);
}

// The writer takes the first lines and waits in its write; the queue keeps
// the newest lines, and a count of the ones between takes their place.
TEST_F(EventPipe, AStalledReaderIsToldHowManyLinesWereDroppedThenGetsTheNewest)
{
    const std::size_t fillerLines = fill();
    constexpr int kCapacity = 10;
    constexpr int kSaid = 25;
    std::unique_ptr<EventWriter> writer = std::make_unique<EventWriter>(writeEnd(), options(kCapacity, 10s));
    for (int i = 0; i < kSaid; ++i) writer->write("line " + std::to_string(i));  // returns with the pipe full

    std::vector<std::string> read = readWhile([&] { writer.reset(); });
    ASSERT_GE(read.size(), fillerLines);
    read.erase(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(fillerLines));
    const auto notice = std::find_if(read.begin(), read.end(), [](const std::string& line) {
        return line.starts_with("dropped ");
    });
    ASSERT_NE(notice, read.end());
    const int taken = static_cast<int>(notice - read.begin());  // before the stall
    EXPECT_EQ(*notice, "dropped " + std::to_string(kSaid - taken - kCapacity));
    std::vector<std::string> expected;
    for (int i = 0; i < taken; ++i) expected.push_back("line " + std::to_string(i));
    expected.push_back(*notice);
    for (int i = kSaid - kCapacity; i < kSaid; ++i) expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(read, expected);
}

// The end waits for the reader a bounded time only; a reader that then goes
// away fails the write left waiting, and does not end the process (SIGPIPE).
TEST_F(EventPipe, AReaderThatNeverReadsAgainDoesNotHoldUpTheEnd)
{
    fill();
    {
        EventWriter writer(writeEnd(), options(10, 50ms));
        writer.write("never read");
    }
    closeReadEnd();
    std::this_thread::sleep_for(100ms);  // the write fails meanwhile
}

}  // namespace
}  // namespace incubator
