/*
 * Runs the update check against a loopback HTTP server that picks its reply by the request path,
 * so each base path stands for one outcome. A test starts or polls the check, and the poll reports
 * the state once the worker has finished; the version file and the flag file in a temporary folder
 * are the state they share. The fixture ends the check in its destructor, before its members go.
 */
#include "library/install/UpdateCheck.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace quillet {
namespace {

using Reply = test::LoopbackHttpServer::Reply;
using Clock = std::chrono::steady_clock;
/// A poll that waited for the stalled server would wait out the transfer's stall limit of a minute; anything far short
/// of that answered at once, however busy the machine.
constexpr auto kAnswersAtOnce = std::chrono::seconds{5};

class UpdateCheckTest : public testing::Test {
protected:
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a test reads it.
    UpdateCheckTest() { std::ofstream{files.versionFile} << "Quillet 1.0\n"; }
    // A destructor's body runs before the members are destroyed, so the check is ended while the
    // server and the folder still exist.
    ~UpdateCheckTest() override { endUpdateCheck(); }

    /// Polls as the start-up window does, though faster; the state of the first result.
    UpdateState pollUntilDone(const std::string& base) {
        const auto end = Clock::now() + std::chrono::seconds{20};
        bool polling = true;
        UpdateState state = UpdateState::Unknown;
        while (Clock::now() < end) {
            state = pollUpdateCheck(base, files, true, polling);
            // An Unknown state alone does not end the loop, since it is also the answer while a
            // check is under way. It counts as final only once polling is cleared and the flag
            // file is gone, as for "/gone/".
            if (!polling && (state != UpdateState::Unknown || !os::exists(files.flagFile))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds{20});
        }
        return state;
    }

    test::TempFolder folder;
    // Built from `folder`, which therefore has to be declared first.
    const UpdateFiles files{folder / "versionname", folder / "qlupdateflag.dat"};
    // "/same/" is matched whole, with the space of "Quillet 1.0" escaped as %20. After the answer
    // "1" the served version name decides: "QUILLET 1.0\r\n" still counts as up to date, so
    // neither case nor line ending matters, while "Quillet 2.0\n" does not.
    test::LoopbackHttpServer server{[](const std::string& target) -> Reply {
        if (target == "/same/Quillet%201.0") return {.body = "0"};
        if (target.starts_with("/case/Quillet")) return {.body = "1"};
        if (target == "/case/versionname") return {.body = "QUILLET 1.0\r\n"};
        if (target.starts_with("/newer/Quillet")) return {.body = "1"};
        if (target == "/newer/versionname") return {.body = "Quillet 2.0\n"};
        if (target.starts_with("/slow/")) return {.body = "0000", .stall = true};
        return {.status = 404};
    }};
};

TEST_F(UpdateCheckTest, TheServersAnswerGivesTheState) {
    const struct {
        std::string base;
        UpdateState expected;
    } cases[] = {
        {"/same/", UpdateState::UpToDate},
        {"/case/", UpdateState::UpToDate},
        {"/newer/", UpdateState::OutOfDate},
        {"/gone/", UpdateState::Unknown},
    };
    for (const auto& c : cases) {
        const bool started = startUpdateCheck(server.url(c.base), files);
        EXPECT_TRUE(started) << c.base;
        EXPECT_EQ(pollUntilDone(server.url(c.base)), c.expected) << c.base;
        EXPECT_FALSE(os::exists(files.flagFile)) << c.base;
    }
}

TEST_F(UpdateCheckTest, AnUnreachableServerLeavesTheStateUnknownAndStartsNoSecondCheck) {
    EXPECT_EQ(pollUntilDone("http://127.0.0.1:1/"), UpdateState::Unknown);
    // Set again by hand, so that the next poll has to clear it without starting another worker.
    bool polling = true;
    EXPECT_EQ(pollUpdateCheck("http://127.0.0.1:1/", files, true, polling), UpdateState::Unknown);
    EXPECT_FALSE(polling);
    EXPECT_FALSE(isUpdateCheckRunning());
}

TEST_F(UpdateCheckTest, PollingAnswersAtOnceWhileTheServerStalls) {
    {
        test::LoopbackHttpServer slow{[](const std::string&) { return Reply{.body = "0000", .stall = true}; }};
        // Starts false, so the first poll has to begin the check and set the flag itself.
        bool polling = false;
        for (int poll = 0; poll < 5; ++poll) {
            const auto start = Clock::now();
            EXPECT_EQ(pollUpdateCheck(slow.url("/"), files, true, polling), UpdateState::Unknown);
            EXPECT_LT(Clock::now() - start, kAnswersAtOnce);
            EXPECT_TRUE(polling);
            std::this_thread::sleep_for(std::chrono::milliseconds{50});
        }
    }
    // The stalling server went with the block above; the worker gets up to 20 seconds to notice
    // and end.
    const auto end = Clock::now() + std::chrono::seconds{20};
    while (isUpdateCheckRunning() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds{20});
    EXPECT_FALSE(isUpdateCheckRunning());
}

TEST_F(UpdateCheckTest, AVersionFileWithoutALineFeedIsReadWhole) {
    std::ofstream{files.versionFile, std::ios::trunc} << "Quillet 1.0 beta";
    EXPECT_EQ(readInstalledVersionName(files.versionFile), "Quillet 1.0 beta");
    // An empty file gives no name at all, and the check then returns -1 although the server can be
    // reached.
    std::ofstream{files.versionFile, std::ios::trunc} << "";
    EXPECT_EQ(readInstalledVersionName(files.versionFile), std::nullopt);
    EXPECT_EQ(checkForUpdate(server.url("/same/"), files.versionFile), -1);
}

} // namespace
} // namespace quillet
