// An older installation that kept the testbanks it brought inside the program's folder, started as a teacher
// starts it: a help update waiting beside the program is unpacked, and the testbanks move out to the documents
// folder, also when the first start is killed half way.

#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "util/packing/ZipArchive.h"

#include <QProcess>
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>
#include <unistd.h>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

constexpr int kTestbanks = 120;

/// Every file at or under the folder, as paths relative to it.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& prefix = {}) {
    std::vector<std::string> files;
    if (!os::isFolder(folder)) return files;
    for (const os::FolderEntry& entry : os::listFolder(folder)) {
        const std::string name = prefix + entry.name;
        if (entry.isFolder && !entry.isLink)
            for (std::string& inner : filesUnder(os::joinPath(folder, entry.name), name + "/"))
                files.push_back(std::move(inner));
        else
            files.push_back(name);
    }
    std::ranges::sort(files);
    return files;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 120s,
             std::chrono::milliseconds pause = 100ms) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(pause))
        if (condition()) return true;
    return condition();
}

std::string testbankName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "T%03d.BOK", number);
    return name;
}

/// The program and its resources in one folder, as older versions were installed, with the installer's testbanks in
/// its "Testbanks" folder, named in its "tbinstall.cfg" in the colon-separated form.
class OldInstallationStartTest : public ModelFixture {
protected:
    OldInstallationStartTest() {
        os::createFolders(testbanks());
        if (::link(QUILLET_PROGRAM, executable().c_str()) != 0) os::copyFile(QUILLET_PROGRAM, executable());
        const std::string built = os::canonicalPath(os::joinPath(os::parentFolder(QUILLET_PROGRAM), "resources"));
        for (const std::string& file : filesUnder(built)) {
            os::createFolders(os::parentFolder(os::joinPath(application() + "/resources", file)));
            os::copyFile(os::joinPath(built, file), os::joinPath(application() + "/resources", file));
        }

        TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Sums").add({.text = "1 + 1 = ?", .answers = {"1", "*2", "3"}});
        bank.close();
        std::string list;
        for (int number = 0; number < kTestbanks; ++number) {
            os::copyFile(folder / "Algebra.BOK", os::joinPath(testbanks(), testbankName(number)));
            list += "Quillet:Testbanks:" + testbankName(number) + "\r";
        }
        os::writeFile(application() + "/tbinstall.cfg", Bytes{list.begin(), list.end()});
        original = os::readFile(folder / "Algebra.BOK");

        os::createFolders(application() + "/WebHelp");
        os::writeFile(help(), asBytes("old help"));
        ZipArchive zip{MString::fromUtf8(application() + "/webhelp.zip")};
        EXPECT_TRUE(zip.openForWriting());
        EXPECT_TRUE(zip.addData(asBytes("new help"), "WebHelp/index.html"));
        EXPECT_TRUE(zip.close());
    }

    std::string application() const { return installation / "Quillet"; }
    std::string executable() const { return application() + "/quillet"; }
    std::string testbanks() const { return application() + "/Testbanks"; }
    std::string help() const { return application() + "/WebHelp/index.html"; }
    std::string documents() const { return os::joinPath(home.path(), "Documents/Quillet"); }
    std::string settings() const { return os::joinPath(home.path(), ".config/Quillet"); }
    std::string library() const { return os::joinPath(settings(), "library.qll"); }

    /// The program's single-instance socket, which it opens just before it takes requests to end.
    bool listening() const {
        return std::ranges::any_of(os::listFolder(home.path()),
                                   [](const os::FolderEntry& entry) { return entry.name.starts_with("quillet-"); });
    }

    void start() {
        for (const os::FolderEntry& entry : os::listFolder(home.path())) // left by the killed run
            if (entry.name.starts_with("quillet-")) os::removeFile(os::joinPath(home.path(), entry.name));
        program.setProcessEnvironment(offscreenEnvironment(home.path(), temporary.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromStdString(executable()), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    /// Once the library is there and the start-up list has been taken in, the program is asked to end.
    void startAndQuit() {
        start();
        ASSERT_TRUE(waitFor([&] {
            return (listening() && os::isFile(library()) && !os::isFile(os::joinPath(settings(), "tbinstall.cfg"))) ||
                   program.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(program.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(120'000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    /// Whether the library names the testbank's file (in UTF-16 of either byte order).
    bool listed(const std::string& name) const {
        const Bytes bytes = os::readFile(library());
        std::string wide;
        for (const char letter : name) wide += {letter, '\0'};
        return std::string{bytes.begin(), bytes.end()}.find(wide.substr(1)) != std::string::npos;
    }

    std::string migrationLog() const {
        const Bytes bytes = os::readFile(os::joinPath(settings(), "migration.log"));
        return {bytes.begin(), bytes.end()};
    }

    const TempFolder home, temporary, installation;
    QProcess program;
    Bytes original;
};

TEST_F(OldInstallationStartTest, AFirstStartKilledHalfWayIsFinishedByTheNextAndALaterStartMovesNothing) {
    // The first start is killed as soon as the backup has begun.
    start();
    const std::string firstBackedUp = application() + "/zqlbackup/migrate/movedDocs/Testbanks/" + testbankName(0);
    ASSERT_TRUE(waitFor([&] { return os::isFile(firstBackedUp); }, 120s, 1ms));
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(120'000));

    startAndQuit();
    // Every testbank is in the documents folder, whole, and in the library; the program's folder keeps only the
    // installer's list and the backups, which are all copied back.
    std::vector<std::string> expected;
    for (int number = 0; number < kTestbanks; ++number) expected.push_back(testbankName(number));
    EXPECT_EQ(filesUnder(os::joinPath(documents(), "Testbanks")), expected);
    for (const std::string& name : expected) {
        EXPECT_EQ(os::readFile(os::joinPath(documents(), "Testbanks/" + name)), original) << name;
        EXPECT_TRUE(listed(name)) << name;
    }
    EXPECT_THAT(filesUnder(testbanks()), testing::IsEmpty());
    EXPECT_TRUE(os::isFile(application() + "/tbinstall.cfg"));
    EXPECT_EQ(asText(os::readFile(help())), "new help");
    EXPECT_FALSE(os::exists(application() + "/webhelp.zip"));
    EXPECT_FALSE(os::exists(application() + "/WebHelp-Old"));
    for (const os::FolderEntry& backup : os::listFolder(application() + "/zqlbackup"))
        EXPECT_THAT(migrationLog(), testing::HasSubstr(backup.name + "\n"));

    const std::string log = migrationLog();
    const auto backups = filesUnder(application() + "/zqlbackup");
    startAndQuit();
    EXPECT_EQ(migrationLog(), log);
    EXPECT_EQ(filesUnder(application() + "/zqlbackup"), backups);
    EXPECT_EQ(filesUnder(os::joinPath(documents(), "Testbanks")), expected);
}

} // namespace
} // namespace quillet::test
