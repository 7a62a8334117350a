/*
 * Tests work done in forked copies of the process, which send messages and a final result back to
 * it. The order is to start each task and then collect once, which passes messages on as they come
 * and returns the results, throws a failure, or returns nothing when cancelled. What a copy
 * changes in memory stays in that copy, so tests learn of it only through messages and results.
 */
#include "platform/os/ForkedWork.h"

#include "platform/os/Failure.h"
#include "support/FailureCode.h"

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

namespace quillet::os {
namespace {

using testing::ElementsAre;
using testing::Pair;

std::string textOf(ByteSpan bytes) {
    return std::string{asText(bytes)};
}

Bytes bytesOf(std::string_view text) {
    const ByteSpan bytes = asBytes(text);
    return {bytes.begin(), bytes.end()};
}

TEST(ForkedWorkTest, EachCopyWorksOnWhatTheProcessHeldAsItWasMadeAndAnswersInTheOrderOfStarting) {
    std::string shared = "first";
    std::vector<std::pair<std::size_t, std::string>> heard;
    ForkedWork work;
    for (int copy = 0; copy < 3; ++copy) {
        work.start([&, copy](ForkedWork::Channel& channel) {
            const std::string seen = shared;
            // This changes the copy's memory alone; the process and the copies started after it
            // must not see it.
            shared = "changed in a copy";
            channel.send(asBytes("hello from " + std::to_string(copy)));
            channel.send(asBytes("bye"));
            // Larger than a pipe holds, so that the process must read while the copy writes.
            return bytesOf(seen + std::string(1 << 20, static_cast<char>('a' + copy)));
        });
        // Set after the first start, so copy 0 answers with "first" while copies 1 and 2 answer
        // with "later".
        shared = "later";
    }
    const auto results = work.collect(
        [&](std::size_t index, ByteSpan message) { heard.emplace_back(index, textOf(message)); }, [] { return false; });

    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 3U);
    EXPECT_EQ(textOf(results->at(0)), "first" + std::string(1 << 20, 'a'));
    EXPECT_EQ(textOf(results->at(2)), "later" + std::string(1 << 20, 'c'));
    EXPECT_EQ(shared, "later");
    // Messages of different copies may arrive mixed, so the order is checked within one copy, and
    // for all three only the count of 3 times 2.
    std::vector<std::pair<std::size_t, std::string>> ofSecond;
    for (const auto& one : heard)
        if (one.first == 1) ofSecond.push_back(one);
    EXPECT_THAT(ofSecond, ElementsAre(Pair(1, "hello from 1"), Pair(1, "bye")));
    EXPECT_EQ(heard.size(), 6U);
}

TEST(ForkedWorkTest, WhatACopyThrowsOrHowItDiesIsThrownOnceEveryCopyHasEnded) {
    // One way for a copy to end without a result, with the code and message the process should
    // then see. An empty message means that the text is not checked.
    struct Case {
        const char* what;
        ForkedWork::Task task;
        std::int32_t code;
        std::string message;
    };
    const Case cases[] = {
        {"a failure",
         [](ForkedWork::Channel&) -> Bytes {
             // Code and text must both cross from the copy to the process, since an exception
             // cannot leave the process it was thrown in.
             throw Failure{DiskFull, "The disk is full."};
         },
         DiskFull, "The disk is full."},
        {"another exception", [](ForkedWork::Channel&) -> Bytes { throw std::runtime_error{"no room"}; }, InputOutput,
         "no room"},
        {"a kill",
         [](ForkedWork::Channel&) -> Bytes {
             ::kill(::getpid(), SIGKILL);
             // Never reached, as SIGKILL cannot be caught; it only gives the lambda something to
             // return.
             return {};
         },
         InputOutput, ""},
        {"an exit before answering", [](ForkedWork::Channel&) -> Bytes { ::_exit(0); }, InputOutput, ""},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        ForkedWork work;
        bool laterOneAnswered = false;
        work.start(one.task);
        // Started after the failing task, to show that collecting goes on past the first failure
        // and throws only when this copy has been heard too.
        work.start([](ForkedWork::Channel& channel) {
            channel.send(asBytes("done"));
            return Bytes{};
        });
        try {
            (void)work.collect([&](std::size_t index, ByteSpan) { laterOneAnswered = index == 1; },
                               [] { return false; });
            ADD_FAILURE() << "nothing thrown";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), one.code);
            if (!one.message.empty()) {
                EXPECT_EQ(std::string{failure.what()}, one.message);
            }
        }
        EXPECT_TRUE(laterOneAnswered);
    }
}

TEST(ForkedWorkTest, CancellingEndsCopiesThatWouldNeverFinish) {
    ForkedWork work;
    bool started = false;
    for (int copy = 0; copy < 2; ++copy) {
        work.start([](ForkedWork::Channel& channel) -> Bytes {
            channel.send(asBytes("started"));
            // Such a copy never returns by itself, so collecting can end only if cancelling stops
            // it.
            for (;;) ::pause();
        });
    }
    // Cancels once the first message has come, which makes sure that at least one copy is already
    // running by then.
    const auto results = work.collect([&](std::size_t, ByteSpan) { started = true; }, [&] { return started; });
    EXPECT_FALSE(results);
}

TEST(ForkedWorkTest, CopiesAreMadeWhileAnotherThreadRunsOnlyWhereTheAllocatorIsSafeAcrossThem) {
    EXPECT_TRUE(copiesCanAllocate()) << "this test runs alone on its thread";
    std::atomic<bool> done = false;
    // A second thread that does nothing but exist, since forking copies only the calling thread
    // and a lock held by another would stay locked in the copy.
    std::thread other{[&done] {
        while (!done) std::this_thread::yield();
    }};
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(copiesCanAllocate());
#else
    EXPECT_TRUE(copiesCanAllocate());
#endif
    // Without this the join would wait for ever. The checks above are EXPECT and not ASSERT for a
    // like reason: returning early would destroy a thread not yet joined and end the program.
    done = true;
    other.join();
}

} // namespace
} // namespace quillet::os
