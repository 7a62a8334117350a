/*
 * Exercises package downloads without the window: a PackageServer asks for the publisher and the
 * package list, PackagePages splits the list, and downloadAndInstall fetches a package and files
 * its contents. The fixture's loopback server picks its behaviour by the requested location and by
 * passwordNeeded and acceptedPassword, which tests may change between requests. Alerts are queued
 * on the ScriptedUser before the call that raises them. The fixture keeps a library document open
 * around each test, so that installed testbanks can be looked up in it.
 */
#include "library/downloads/PackageInstall.h"

#include "model/base/DateStamp.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "platform/net/Http.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/packing/ZipArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace quillet {
namespace {

using Reply = test::LoopbackHttpServer::Reply;

constexpr int kPackages = 45;
// Contains &, a space and #, which would cut or garble a query string if they were sent unescaped.
constexpr const char* kPassword = "open&sesame #1";

// Each location already has a query, ?id=7, so a password has to be joined to it with & and not
// with a second question mark.
std::string packageList(const std::string& base) {
    std::string xml = "<packages>";
    for (int n = 1; n <= kPackages; ++n)
        xml += "<package><title>Biology " + std::to_string(n) + "</title><description>Chapter " + std::to_string(n) +
               "</description><location>" + base + "/packages/" + std::to_string(n) + ".zip?id=7</location></package>";
    return xml + "</packages>";
}

class PackageDownloadTest : public test::ModelFixture {
protected:
    PackageDownloadTest() {
        test::TestBank bank{pathOf("Bio.BOK"), "BIO"};
        bank.chapter("Cells").section("Walls").add({.text = "What holds a cell together?"});
        bank.close();
        ZipArchive zip{pathOf("good.zip")};
        // Besides the testbank, the zip holds a __MACOSX entry that must not be installed and a
        // one-byte notes.pdf that belongs outside Testbanks.
        EXPECT_TRUE(zip.openForWriting() && zip.addFile(pathOf("Bio.BOK"), "Chapter3/Bio.BOK") &&
                    zip.addData(Bytes{'x'}, "__MACOSX/Chapter3/._Bio.BOK") && zip.addData(Bytes{'%'}, "notes.pdf") &&
                    zip.close());
        goodZip = os::readFile(folder / "good.zip");
        openLibraryDocument();
        // A remembered password is sent without asking, so one left over from another test would
        // change what the server and the password callback see.
        forgetDownloadPassword();
    }
    ~PackageDownloadTest() override {
        // Closed before its file is removed, so that nothing written on closing is left for the
        // next test.
        closeLibraryDocument();
        os::removeFile(toSystemPath(getPrefsFolderPath("library.qll")));
    }

    // The expected targets are spelled in escaped form: the publisher BIO&CO must arrive as
    // BIO%26CO and the id 'p 1' as p%201. A request that skips the escaping falls through to the
    // 404 at the end.
    Reply answer(const std::string& target) {
        if (target.starts_with("/cgi-bin/get_publishers.pl?publisher=BIO%26CO"))
            return {.body = passwordNeeded ? "<publishers><publisher id='p 1' name='Bio &amp; Co'><downloadpassword/>"
                                             "</publisher></publishers>"
                                           : "<publishers><publisher id='p 1' name='Bio &amp; Co'/></publishers>"};
        if (target.starts_with("/cgi-bin/list_packages.pl?publisher=p%201&password=&search="))
            return {.body = packageList(server.url())};
        if (target.starts_with("/packages/43.zip")) {
            // While a password is needed, the target must end with the accepted one. With
            // acceptedPassword set to "changed", only a target ending in &password=changed gets
            // the zip, and others get a 401.
            const bool allowed = !passwordNeeded || target.ends_with("&password=" + acceptedPassword);
            return allowed ? Reply{.body = std::string(goodZip.begin(), goodZip.end())} : Reply{.status = 401};
        }
        // Begins with the signature of a zip entry but has no archive behind it, so looking at the
        // first four bytes is not enough to accept it.
        if (target.starts_with("/packages/corrupt.zip")) return {.body = "PK\3\4 not really a zip"};
        if (target.starts_with("/packages/stalled.zip")) return {.body = std::string(4000, 'x'), .stall = true};
        if (target.starts_with("/packages/elsewhere.zip")) return {.status = 302, .headers = "Location: ftp://x/y\r\n"};
        if (target.starts_with("/packages/huge.zip")) return {.body = std::string(100000, 'x')};
        if (target.starts_with("/packages/endless.zip"))
            return {.body = std::string(1000, 'x'), .trickleMilliseconds = 20};
        // The HTML body must not be taken for a package, nor the header that contains HTTP/1 for a
        // status line.
        return {.status = 404, .body = "<html>gone</html>", .headers = "Server: xHTTP/1\r\n"};
    }

    // Returns a server that already knows its publisher, whose id the package list request needs.
    // The local variable hides the fixture's member of the same name, hence this->server for the
    // URL.
    PackageServer connectedServer() {
        PackageServer server{MString::fromUtf8(this->server.url()), MString{"BIO&CO"}};
        // Keeps the stalled download from holding up the tests for long.
        server.setStallSeconds(1);
        EXPECT_TRUE(server.requestPublisher());
        return server;
    }

    MString installedTestbank() const { return getDocumentsFolderPath("Testbanks/Chapter3/Bio.BOK"); }

    test::ScriptedUser user;
    Bytes goodZip;
    bool passwordNeeded = false;
    // Kept escaped because answer() compares it with the raw request target.
    std::string acceptedPassword = net::escapeQueryValue(kPassword);
    // Declared last, so the members that answer() reads are constructed before it and destroyed
    // after it.
    test::LoopbackHttpServer server{[this](const std::string& target) { return answer(target); }};
};

TEST_F(PackageDownloadTest, APackageFromTheThirdPageInstallsIntoTheDocumentsFolderAndTheLibrary) {
    PackageServer packages = connectedServer();
    EXPECT_EQ(packages.publisher()->name, u"Bio & Co");
    // Every character of the search words but letters and digits is escaped.
    ASSERT_TRUE(packages.requestPackages("x-ray 1.5_b~c"));
    EXPECT_TRUE(server.targets().back().ends_with("&search=x%2Dray%201%2E5%5Fb%7Ec")) << server.targets().back();
    const auto list = packages.requestPackages("a&b c%");
    ASSERT_TRUE(list);
    // Left unescaped, the & would end the search value after "a", and the % would start an escape
    // of its own.
    EXPECT_TRUE(server.targets().back().ends_with("&search=a%26b%20c%25"));

    const PackagePages pages{*list};
    // 45 packages at 20 to a page make pages of 20, 20 and 5.
    EXPECT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(pages.page(2).size(), 20u);
    EXPECT_EQ(pages.page(3).size(), 5u);
    // Positions count from 1, so the sixth on a page of five is out of range and gives an empty
    // result.
    EXPECT_FALSE(pages.packageAt(3, 6));
    // Position 3 on page 3 is (3 - 1) * 20 + 3 = 43.
    const auto chosen = pages.packageAt(3, 3);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->title, u"Biology 43");

    user.expectAlert("Bio.BOK\nnotes.pdf");
    // The callback stands for a user who gives no password. This server asks for none, so the
    // download still succeeds.
    const auto installed = downloadAndInstall(packages, *chosen, [] { return std::nullopt; });
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->testbanks, std::vector<MString>{installedTestbank()});
    EXPECT_EQ(installed->others, std::vector<MString>{getDocumentsFolderPath("notes.pdf")});
    EXPECT_TRUE(isTestbankInLibrary(installedTestbank()));
    EXPECT_FALSE(std::filesystem::exists(toSystemPath(getDocumentsFolderPath("__MACOSX"))));
    // The folder itself stays, but neither the zip nor its unpacked contents may remain in it.
    EXPECT_TRUE(std::filesystem::is_empty(toSystemPath(getDocumentsFolderPath("Downloads"))));
}

TEST_F(PackageDownloadTest, ANewEditionOfAListedTestbankThatTheLibraryHasOpenTakesItsPlaceAndItsEntry) {
    PackageServer packages = connectedServer();
    // An edition made later than the package's, so that the two are told apart.
    for (const MString second = currentDateStamp(); currentDateStamp() == second;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::filesystem::create_directories(toSystemPath(getDocumentsFolderPath("Testbanks/Chapter3")));
    test::TestBank older{installedTestbank(), "BIO"};
    older.chapter("Old cells").add({.text = "Last year's question?"});
    older.close();
    ASSERT_TRUE(addTestbankToLibrary(installedTestbank()));
    // Asking for the remote node makes the library read the old edition, so the install has to
    // replace a file the library is already using.
    ASSERT_TRUE(findLibraryEntry(installedTestbank())->getRemoteNode()); // the teacher looked inside

    // The question about the existing testbank comes first and is answered with OK. The closing
    // message follows.
    user.expectAlert("Bio.BOK ALREADY EXISTS", "OK");
    user.expectAlert("notes.pdf");
    const PackageRecord package{"Biology 43", "", MString::fromUtf8(server.url("/packages/43.zip?id=7"))};
    const auto installed = downloadAndInstall(packages, package, [] { return std::nullopt; });
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->testbanks, std::vector<MString>{installedTestbank()});
    // Compares every byte with the packed testbank, which shows that the old edition was replaced.
    EXPECT_EQ(os::readFile(toSystemPath(installedTestbank())), os::readFile(folder / "Bio.BOK"));

    // The entry is taken over by the new edition, with no second entry for the same path.
    ASSERT_EQ(libraryEntries().count(), 1);
    const auto root = findLibraryEntry(installedTestbank())->getRemoteNode();
    ASSERT_TRUE(root);
    // The old edition had the chapter "Old cells", so this name can only come from reading the new
    // file.
    EXPECT_EQ(root->getChild(1)->getName(), u"Cells");
}

TEST_F(PackageDownloadTest, TheProgressBarFillsAsThePackageArrives) {
    PackageServer packages = connectedServer();
    struct Bar : Progress {
        // Starts the count of finished steps afresh, so that done is always measured against the
        // latest step count.
        void setStepCount(int count) override { steps = count, done = 0; }
        void step() override { ++done; }
        int steps = 0, done = 0;
    } bar;
    const PackageRecord package{"Biology 43", "", MString::fromUtf8(server.url("/packages/43.zip?id=7"))};
    ASSERT_TRUE(packages.downloadPackage(
        package, pathOf("one.zip"), [] { return std::nullopt; }, bar));
    // Without this check, a bar that was never given any steps would pass the next one with 0
    // equal to 0.
    EXPECT_GT(bar.steps, 0);
    EXPECT_EQ(bar.done, bar.steps);
}

TEST_F(PackageDownloadTest, TheProgressStepsAsideBeforeTheMessageThatEndsADownload) {
    PackageServer packages = connectedServer();
    struct Watching : Progress {
        explicit Watching(const test::ScriptedUser& user) : user(user) {}
        // Notes how many alerts had been shown when the progress stepped aside. A pause that comes
        // after the message would record one too many, and no pause at all leaves the optional
        // empty. Both fail the comparison below.
        void pause() override { alertsWhenPaused = user.alerts().size(); }
        const test::ScriptedUser& user;
        std::optional<std::size_t> alertsWhenPaused;
    };
    // Covers a refused download, a damaged package and a successful install, since each ends with
    // a message.
    for (const auto& [location, message] : {std::pair{"/packages/missing.zip", "Couldn't download file."},
                                            std::pair{"/packages/corrupt.zip", "The download appears corrupt."},
                                            std::pair{"/packages/43.zip", "Bio.BOK\nnotes.pdf"}}) {
        Watching watching{user};
        const std::size_t before = user.alerts().size();
        user.expectAlert(message);
        const PackageRecord package{"Biology", "", MString::fromUtf8(server.url(location))};
        (void)downloadAndInstall(
            packages, package, [] { return std::nullopt; }, watching);
        EXPECT_EQ(watching.alertsWhenPaused, before) << location;
    }
}

TEST_F(PackageDownloadTest, AWrongPasswordAsksAgainAndTheRightOneIsRememberedScrambledUntilRefused) {
    passwordNeeded = true;
    PackageServer packages = connectedServer();
    const PackageRecord package{"Biology 43", "", MString::fromUtf8(server.url("/packages/43.zip?id=7"))};
    std::vector<MString> answers{"wrong", kPassword};
    // Hands out the answers in order and then nullopt, like a user who cancels the prompt. The
    // first download uses up both: "wrong" is refused with a 401, and the second is accepted.
    const auto typed = [&]() -> std::optional<MString> {
        if (answers.empty()) return std::nullopt;
        const MString next = answers.front();
        answers.erase(answers.begin());
        return next;
    };

    user.expectAlert("Invalid password. Try again or contact your publisher.");
    EXPECT_TRUE(packages.downloadPackage(package, pathOf("one.zip"), typed));
    EXPECT_EQ(rememberedDownloadPassword(), u"open&sesame #1");
    // The stored preference must not show the password as plain text.
    EXPECT_FALSE(getPreferenceString(Pref::DownloadPassword).contains(u"sesame"));

    // The remembered one is sent without asking.
    EXPECT_TRUE(packages.downloadPackage(package, pathOf("two.zip"), typed));

    // From here on the server refuses the remembered password. The prompt that follows gets no
    // answer, so the download ends and the old password is forgotten.
    acceptedPassword = "changed";
    user.expectAlert("Your existing download password is no longer valid.");
    EXPECT_FALSE(packages.downloadPackage(package, pathOf("three.zip"), typed));
    EXPECT_TRUE(rememberedDownloadPassword().isEmpty());
}

TEST_F(PackageDownloadTest, AFailedDownloadInstallsNothingAndHarmsNoFile) {
    PackageServer packages = connectedServer();
    std::filesystem::create_directories(toSystemPath(getDocumentsFolderPath("Testbanks/Chapter3")));
    // Puts a user's file exactly where the package would install its testbank, so that any write
    // by a failed download shows up.
    os::writeFile(toSystemPath(installedTestbank()), Bytes{'m', 'i', 'n', 'e'});
    struct Cancelling : Progress {
        bool isCancelled() override { return true; }
    };
    // Each case lists its alerts in the order they are expected. The cancelled case asks for the
    // good package, so nothing but the cancelling can stop it.
    const struct {
        std::string location;
        std::vector<std::string> messages;
        bool cancel = false;
        bool limited = false; ///< To 10,000 bytes and 2 seconds.
    } cases[] = {
        {server.url("/packages/missing.zip"), {"Couldn't download file."}},
        {"file://" + toSystemPath(pathOf("good.zip")), {"An error occured", "connection error"}},
        {server.url("/packages/elsewhere.zip"), {"An error occured", "connection error"}},
        {server.url("/packages/corrupt.zip"), {"The download appears corrupt."}},
        {server.url("/packages/stalled.zip"), {"Couldn't connect to server.", "connection error"}},
        {server.url("/packages/43.zip"), {"connection error"}, true},
        {server.url("/packages/huge.zip"), {"larger than a package can be", "connection error"}, false, true},
        {server.url("/packages/endless.zip"), {"took too long"}, false, true},
    };
    for (const auto& c : cases) {
        // One PackageServer runs all the cases, so the limits are set anew each time. The huge
        // body of 100,000 bytes breaks the limit of 10,000. The endless one has only 1,000 bytes,
        // so it must be the 2-second deadline that ends it.
        packages.setLimits(
            c.limited ? net::TransferOptions{.slowestBytesPerSecond = 1, .deadlineSeconds = 2, .mostBytes = 10000}
                      : net::TransferOptions{.stallSeconds = 1});
        for (const std::string& message : c.messages) user.expectAlert(message);
        Cancelling cancelling;
        const PackageRecord package{"Biology", "", MString::fromUtf8(c.location)};
        const auto installed = c.cancel ? downloadAndInstall(
                                              packages, package, [] { return std::nullopt; }, cancelling)
                                        : downloadAndInstall(packages, package, [] { return std::nullopt; });
        EXPECT_FALSE(installed) << c.location;
        EXPECT_EQ(os::readFile(toSystemPath(installedTestbank())), (Bytes{'m', 'i', 'n', 'e'})) << c.location;
        EXPECT_FALSE(isTestbankInLibrary(installedTestbank())) << c.location;
        EXPECT_THAT(os::listFolder(toSystemPath(getDocumentsFolderPath("Downloads"))), testing::IsEmpty())
            << c.location << ": neither the package nor what came out of it stays";
    }
}

TEST_F(PackageDownloadTest, AnUnreachableServerOrUnknownPublisherIsReported) {
    // Nothing is expected to listen on port 1 of the loopback address, so the connection itself
    // fails.
    user.expectAlert("There was a problem trying to contact the server.");
    EXPECT_FALSE(PackageServer("http://127.0.0.1:1", MString{"BIO"}).requestPublisher());
    // The second server can be reached but is given no publisher, which has a message of its own.
    user.expectAlert("Publisher undeclared.");
    EXPECT_FALSE(PackageServer(MString::fromUtf8(server.url()), MString{}).requestPublisher());
}

} // namespace
} // namespace quillet
