/*
 * Drives PageWriterThread with a sink that notes its calls, to check page order, thread, reuse of
 * pages, failure and early destruction. A page carries its number as its only text; the sink reads
 * the number back and appends it to a string, so the bytes from finish() show which pages arrived
 * and in what order. The sink writes to a Seen owned by the test without a lock, so the test reads
 * it only after the writer has ended or has thrown its failure.
 */
#include "platform/gfx/printing/PageWriterThread.h"

#include "platform/gfx/printing/PageRecorder.h"
#include "platform/os/Failure.h"
#include "support/FailureCode.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quillet::gfx {
namespace {

PageMarks pageNumbered(int number) {
    PageRecorder page{{144, 216}};
    const std::string text = std::to_string(number);
    page.drawText({10, 20}, std::u16string{text.begin(), text.end()});
    return page.take();
}

// The reverse of pageNumbered. It needs a page whose first mark is text; an empty page breaks
// front(), and another kind of mark makes std::get throw.
std::string numberOf(const PageMarks& page) {
    const std::u16string& units = std::get<Mark::Text>(page.front().mark.what).units;
    return {units.begin(), units.end()};
}

/// What a sink saw, read by the test once the writer has ended.
struct Seen {
    std::vector<std::thread::id> threads; ///< where the sink was made, given each page, and destroyed
    std::string pages;
    bool finished = false;
};

/// Writes the number on each page, and fails on page `failAt`.
class NumberSink final : public PageSink {
public:
    NumberSink(Seen& seen, int failAt) : seen_(seen), failAt_(failAt) { seen_.threads.push_back(here()); }
    ~NumberSink() override { seen_.threads.push_back(here()); }

    // The thread is noted before the failure is thrown, so a failing page counts in `threads` but
    // not in `pages`.
    void add(const PageMarks& page) override {
        seen_.threads.push_back(here());
        if (numberOf(page) == std::to_string(failAt_)) throw Failure{os::DiskFull, "The disk is full."};
        seen_.pages += numberOf(page) + " ";
    }
    Bytes finish() override {
        seen_.finished = true;
        return Bytes(seen_.pages.begin(), seen_.pages.end());
    }

private:
    static std::thread::id here() { return std::this_thread::get_id(); }
    Seen& seen_;
    int failAt_;
};

// Pages are numbered from 1, so the default of 0 matches none and the sink never fails. The maker
// holds `seen` by reference, which must therefore outlive the writer.
PageSinkMaker numberSink(Seen& seen, int failAt = 0) {
    return [&seen, failAt] { return std::make_unique<NumberSink>(seen, failAt); };
}

constexpr int kPages = 3 * PageWriterThread::kWaitingPages;

TEST(PageWriterThreadTest, DrawsThePagesInOrderOnItsOwnThreadAndAnswersWhatItMade) {
    Seen seen;
    Bytes made;
    {
        // The block destroys the writer before `seen` is examined, so the entry made by the sink's
        // destructor is already there.
        PageWriterThread writer{numberSink(seen)};
        for (int page = 1; page <= kPages; ++page) writer.add(pageNumbered(page));
        made = writer.finish();
    }
    std::string expected;
    for (int page = 1; page <= kPages; ++page) expected += std::to_string(page) + " ";
    EXPECT_EQ(std::string(made.begin(), made.end()), expected);
    // One entry for each page, plus one each for the sink's making and its destruction.
    ASSERT_EQ(seen.threads.size(), kPages + 2);
    EXPECT_NE(seen.threads.front(), std::this_thread::get_id());
    EXPECT_THAT(seen.threads, testing::Each(seen.threads.front()));
}

TEST(PageWriterThreadTest, APageDrawnOnTheRoomOfADrawnOneHoldsOnlyItsOwnMarks) {
    Seen seen;
    Bytes made;
    {
        PageWriterThread writer{numberSink(seen)};
        for (int page = 1; page <= kPages; ++page) {
            PageMarks blank = writer.blankPage();
            // A page handed back with old marks would add them to the new one. Since numberOf
            // reads the first mark, an earlier number would then show in the result.
            ASSERT_TRUE(blank.empty());
            for (RecordedMark& mark : pageNumbered(page)) blank.push_back(std::move(mark));
            writer.add(std::move(blank));
            // Give the writer time to hand pages back, so that their room is used again.
            if (page % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        made = writer.finish();
    }
    std::string expected;
    for (int page = 1; page <= kPages; ++page) expected += std::to_string(page) + " ";
    EXPECT_EQ(std::string(made.begin(), made.end()), expected);
}

TEST(PageWriterThreadTest, AFailureOfTheWriterIsThrownToTheCallerAndStopsIt) {
    Seen seen;
    PageWriterThread writer{numberSink(seen, 3)};
    // Handing on pages stops waiting for a writer that failed; the pages after its failure are never drawn.
    EXPECT_EQ(test::failureCodeOf([&] {
                  for (int page = 1; page <= kPages; ++page) writer.add(pageNumbered(page));
                  (void)writer.finish();
              }),
              os::DiskFull);
    // The failure is not used up by being thrown once: asking again gives the same code.
    EXPECT_EQ(test::failureCodeOf([&] { (void)writer.finish(); }), os::DiskFull);
    EXPECT_EQ(seen.pages, "1 2 ");
    EXPECT_FALSE(seen.finished);
}

TEST(PageWriterThreadTest, ADroppedWriterFinishesNothing) {
    Seen seen;
    {
        PageWriterThread writer{numberSink(seen)};
        for (int page = 1; page <= kPages; ++page) writer.add(pageNumbered(page));
    }
    EXPECT_FALSE(seen.finished);
    EXPECT_GE(seen.threads.size(), 2U); // made and destroyed, on the writer's thread
    EXPECT_THAT(seen.threads, testing::Each(seen.threads.front()));
}

} // namespace
} // namespace quillet::gfx
