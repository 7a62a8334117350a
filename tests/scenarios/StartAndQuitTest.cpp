// The program itself, started as a teacher starts it, and ended as the desktop ends it.

#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"

#include <QProcess>
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <unistd.h>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

/// Every file at or under the folder, as paths relative to it.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& prefix = {}) {
    std::vector<std::string> files;
    for (const os::FolderEntry& entry : os::listFolder(folder)) {
        // The prefix grows by one folder and a slash at each level, so a file c inside a/b is
        // listed as a/b/c. An empty folder adds no entry.
        const std::string name = prefix + entry.name;
        // A link to a folder is listed by name and not entered, so a link that leads back up the
        // tree cannot make the recursion endless.
        if (entry.isFolder && !entry.isLink)
            for (std::string& inner : filesUnder(os::joinPath(folder, entry.name), name + "/"))
                files.push_back(std::move(inner));
        else
            files.push_back(name);
    }
    return files;
}

// Polls every 100 ms on a clock that changes of the system time do not move. The last look after
// the deadline counts a condition that came true during the final sleep.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 120s) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms))
        if (condition()) return true;
    return condition();
}

/// A first start on a fresh account, whose installation has listed one testbank.
class StartAndQuitTest : public ModelFixture {
protected:
    StartAndQuitTest() {
        TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Sums").add({.text = "1 + 1 = ?", .answers = {"1", "*2", "3"}});
        bank.close();
        TestExam quiz{pathOf("Quiz.tst")};
        quiz.add({.text = "2 + 2 = ?", .answers = {"*4", "5"}});
        quiz.close();

        os::createFolders(settings());
        // The slash binds before the plus, so the line break ends the whole path: one testbank to
        // a line.
        const std::string listed = folder / "Algebra.BOK" + "\n";
        os::writeFile(installationList(), Bytes{listed.begin(), listed.end()});
    }

    std::string settings() const { return os::joinPath(home.path(), ".config/Quillet"); }
    std::string installationList() const { return os::joinPath(settings(), "tbinstall.cfg"); }
    std::string library() const { return os::joinPath(settings(), "library.qll"); }

    /// Once the library is there, the program answers a request to end by quitting.
    void start(const QStringList& arguments = {}, const std::string& executable = QUILLET_PROGRAM) {
        program.setProcessEnvironment(offscreenEnvironment(home.path(), temporary.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromStdString(executable), arguments);
        ASSERT_TRUE(program.waitForStarted());
        // With a library left by an earlier run this wait ends at its first look, so a test that
        // starts the program twice needs another sign that the second run has done its work.
        ASSERT_TRUE(waitFor([&] { return os::isFile(library()) || program.state() == QProcess::NotRunning; }));
        ASSERT_EQ(program.state(), QProcess::Running);
    }

    void quit() {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(120'000));
        // A program that SIGTERM kills outright is reported as CrashExit. NormalExit with code 0
        // requires that it handles the signal and ends by itself.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Declared before the process, so destroyed after it: QProcess's destructor ends a program
    // that still runs while these folder objects still exist.
    const TempFolder home, temporary;
    QProcess program;
};

TEST_F(StartAndQuitTest, AFirstStartListsTheInstalledTestbankAndQuittingLeavesNoTemporaryFile) {
    const auto before = filesUnder(folder.path());

    start();
    // start() waits for the library file alone, so the test also waits until the list is gone
    // before it quits.
    EXPECT_TRUE(waitFor([&] { return !os::isFile(installationList()); }));
    quit();

    EXPECT_THAT(filesUnder(temporary.path()), testing::IsEmpty());
    EXPECT_EQ(filesUnder(folder.path()), before);
    // The library names the testbank's file, in UTF-16 of either byte order.
    const Bytes bytes = os::readFile(library());
    const std::string stored{bytes.begin(), bytes.end()};
    // The pattern starts and ends with a letter and has a zero byte between each two, 21 bytes for
    // the 11 letters. The outer zero byte, which comes first in one byte order and last in the
    // other, is left out, so both orders match.
    std::string wide{"A"};
    for (const char letter : std::string{"lgebra.BOK"}) wide += {'\0', letter};
    EXPECT_THAT(stored, testing::HasSubstr(wide));
}

TEST_F(StartAndQuitTest, AnInstalledProgramListsItsOwnTestbanksOnAUsersFirstStartOnly) {
    // An installation: the program in bin, and its resources in share/quillet with a list of the testbanks it brings.
    const TempFolder prefix;
    const std::string bin = prefix / "bin", resources = prefix / "share/quillet";
    os::createFolders(bin);
    os::createFolders(resources);
    const std::string executable = os::joinPath(bin, "quillet");
    // A hard link saves copying the program but works only within one file system; elsewhere the
    // call fails and the file is copied. Unlike a symbolic link, neither resolves back to the
    // build folder.
    if (::link(QUILLET_PROGRAM, executable.c_str()) != 0) os::copyFile(QUILLET_PROGRAM, executable);
    const std::string built = os::canonicalPath(os::joinPath(os::parentFolder(QUILLET_PROGRAM), "resources"));
    for (const std::string& file : filesUnder(built)) {
        os::createFolders(os::parentFolder(os::joinPath(resources, file)));
        os::copyFile(os::joinPath(built, file), os::joinPath(resources, file));
    }
    const std::string installed = os::joinPath(resources, "tbinstall.cfg");
    const auto install = [&](const std::string& names) { os::writeFile(installed, Bytes{names.begin(), names.end()}); };
    install(folder / "Algebra.BOK" + "\n");
    const auto listed = [&](const std::string& name) {
        // Reads the file afresh, so the answer is what the last run stored. The name is spread to
        // a letter and a zero byte each, and its first letter is cut off: for Algebra.BOK the
        // search starts at the zero before the l.
        const Bytes bytes = os::readFile(library());
        std::string wide;
        for (const char letter : name) wide += {letter, '\0'};
        return std::string{bytes.begin(), bytes.end()}.find(wide.substr(1)) != std::string::npos;
    };
    // A user who has never started the program.
    os::removeFile(installationList());
    // rmdir removes only an empty folder, so its success also shows that nothing but the list was
    // in there.
    ASSERT_EQ(::rmdir(settings().c_str()), 0);

    start({}, executable);
    quit();
    EXPECT_TRUE(listed("Algebra.BOK"));
    EXPECT_FALSE(os::isFile(installationList()));
    EXPECT_TRUE(os::isFile(installed)) << "the installation's list serves every user";

    TestBank later{pathOf("Geometry.BOK")};
    later.chapter("Shapes").section("Squares").add({.text = "How many sides has a square?", .answers = {"*4", "5"}});
    later.close();
    // Geometry.BOK is now named in the installation's list alone, so finding it in the library
    // would mean that a later start had read that list.
    install(folder / "Geometry.BOK" + "\n");
    // The user's own list names only what the library holds, and goes once the program has read it.
    const std::string again = folder / "Algebra.BOK" + "\n";
    os::writeFile(installationList(), Bytes{again.begin(), again.end()});
    start({}, executable);
    EXPECT_TRUE(waitFor([&] { return !os::isFile(installationList()); }));
    quit();
    EXPECT_FALSE(listed("Geometry.BOK")) << "only a first start takes the installation's list";
}

TEST_F(StartAndQuitTest, ATestNamedAtStartOpensThroughAWorkingCopyThatQuittingRemoves) {
    const Bytes test = os::readFile(folder / "Quiz.tst");

    start({QString::fromStdString(folder / "Quiz.tst")});
    // The .TMP file beside the test is the sign that it has been opened; start() does not wait for
    // that.
    EXPECT_TRUE(waitFor([&] {
        const auto files = filesUnder(folder.path());
        return std::ranges::any_of(files, [](const std::string& name) { return name.ends_with(".TMP"); });
    })) << "the test was not opened";
    quit();

    EXPECT_THAT(filesUnder(temporary.path()), testing::IsEmpty());
    // ElementsAre compares in order, so this relies on the folder being listed with Algebra.BOK
    // before Quiz.tst.
    EXPECT_THAT(filesUnder(folder.path()), testing::ElementsAre("Algebra.BOK", "Quiz.tst"));
    EXPECT_EQ(os::readFile(folder / "Quiz.tst"), test);
}

} // namespace
} // namespace quillet::test
