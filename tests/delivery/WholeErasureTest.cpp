#include "delivery/mail/MailFiles.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/ScoreErasure.h"
#include "delivery/manager/StudentErasure.h"
#include "delivery/manager/StudentMaintenance.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "model/prefs/RecordsConfig.h"
#include "platform/os/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/DatabaseWriteKill.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"
#include "support/SmallDisk.h"
#include "support/WindowDriver.h"
#include "util/files/AppFolders.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace quillet {
namespace {

using namespace isam;
namespace fs = std::filesystem;

/// Every record of every file that an erasure touches, by file.
using RecordsContent = std::map<std::string, std::vector<Bytes>>;

struct StoredKind {
    const char* name;
    std::uint16_t file;
    std::uint16_t key;
};

constexpr StoredKind kStoredKinds[] = {
    {"students", StudentFileNumber, StudentKey},
    {"results", TestsFileNumber, TestsKey},
    {"mail", MailFileNumber, MailKey},
    {"messages", MessagesFileNumber, MessageKey},
    {"stored file headers", HeaderFileNumber, HeaderKey},
    {"stored file pieces", SegmentFileNumber, SegmentKey},
    {"practice log", LogFileNumber, LogKey},
};

RecordsContent recordsContent() {
    RecordsContent content;
    Bytes buffer(20'000, 0);
    for (const StoredKind& kind : kStoredKinds) {
        std::vector<Bytes>& records = content[kind.name];
        for (int read = ctFirstRecord(kind.key, buffer); read != KeyNotFound; read = ctNextRecord(kind.key, buffer)) {
            std::size_t length = 0;
            if (read != NoError || ctReadVarRecord(kind.file, buffer, length) != NoError) {
                records.push_back({}); // a record that does not read is no record of either state
                break;
            }
            records.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
        }
    }
    return content;
}

/// "results 4 of 6" for each file whose records are not those of `expected`.
std::string differences(const RecordsContent& found, const RecordsContent& expected) {
    std::string text;
    for (const auto& [name, records] : found)
        if (records != expected.at(name))
            text +=
                name + " " + std::to_string(records.size()) + " of " + std::to_string(expected.at(name).size()) + "; ";
    return text;
}

const StudentRecord kSection = test::RecordsFixture::student("BIO", "01", "");
const TestRecord kQuiz = test::RecordsFixture::result(kSection, "Quiz 1", "");
const EraseScoresChoice kEveryScore{
    .eraseTests = true, .allTests = true, .erasePractice = true, .startDate = "01/01/26", .endDate = "12/31/26"};

/// The three erasures of the manager, run as they are run there but without a word to the user; each answers whether
/// it went through.
struct Erasure {
    const char* name;
    bool (*run)();
};

void PrintTo(const Erasure& erasure, std::ostream* out) {
    *out << erasure.name;
}

const Erasure kErasures[] = {
    {"EraseTest", [] { return !erasePublishedTest("BIO", "Quiz 1").undone; }},
    {"EraseScores", [] { return !eraseScoresQuietly(kSection, kQuiz, SectionPrefix, kEveryScore).undone; }},
    {"EraseStudents", [] { return !eraseStudentsQuietly(kSection, SectionPrefix).undone; }},
};

/// A busy wait of a fraction of a second while it lives, so that a test of a station holding the records does not wait
/// the usual ten seconds for each command.
class ShortBusyWait {
public:
    ShortBusyWait() { ctSetBusyWait(kMilliseconds); }
    ~ShortBusyWait() { ctSetBusyWait(0); }
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    static constexpr int kMilliseconds = 200;
};

/// A class of two sections: students with results of two published tests, practice sessions and mail.
class WholeErasureTest : public test::RecordsFixture {
protected:
    void makeClass() {
        for (const char* id : {"S1", "S2", "S3"}) {
            const StudentRecord who = student("BIO", id[1] == '3' ? "02" : "01", id, std::string{"Name"} + id, "Pat");
            addStudent(who);
            for (const char* test : {"Quiz 1", "Quiz 1", "Quiz 2"}) addResult(result(who, test, "75"));
            for (const char* date : {"26/03/01", "26/04/01"}) {
                PracticeLogRecord log;
                ctlog_fill_record(who, log, "Chapter 1", 'B');
                kv_copy_field(log.lr_Date, date);
                ASSERT_EQ(ctlog_add_record(log), 0);
            }
            MailMessage message;
            const ByteSpan body = asBytes("Quiz on Friday");
            message.body.assign(body.begin(), body.end());
            message.fixed.mm_MessageSize = static_cast<std::int32_t>(message.body.size());
            const StudentRecord instructor = student("BIO", fieldText(who.sd_Class), "");
            ASSERT_EQ(mail_send(instructor, message, "Quiz", "03/02/26", {isam_student_raw_key(who)}, "Pat"), 0);
        }
        publish("Quiz 1", 3);
        publish("Quiz 2", 1);
    }

    void publish(const std::string& name, int versions) {
        std::vector<std::string> files;
        for (int v = 1; v <= versions; ++v) {
            files.push_back(os::joinPath(forms_.path(), name + std::to_string(v) + ".tst"));
            os::writeFile(files.back(), Bytes(3000 + 100 * static_cast<std::size_t>(v), static_cast<std::uint8_t>(v)));
        }
        ASSERT_TRUE(storePublication({"BIO", name, {}, "Bring a calculator.", files}));
    }

    /// Runs every erasure of the manager on the section as the teacher does, each expecting `message`.
    void eraseEverythingExpecting(const std::string& message) {
        eraseAllButTheTestExpecting(message);
        test::WindowDriver ui;
        ui.expectDialog("ExamList", [&] { ui.click("CPButOK"); });
        ui.expectAlert("Are you sure", "Yes");
        ui.expectAlert(message);
        kv_erase_test();
    }

    /// Erases the section's students, its scores and its mail as the teacher does, each expecting `message`.
    static void eraseAllButTheTestExpecting(const std::string& message) {
        managerState() = {};
        managerState().student = kSection;
        test::WindowDriver ui;
        ui.expectAlert(message);
        EXPECT_EQ(eraseStudents(kSection, SectionPrefix), 0);
        ui.expectAlert(message);
        EXPECT_EQ(eraseScores(kSection, kQuiz, SectionPrefix, kEveryScore), 0);
        ui.expectAlert(message);
        EXPECT_EQ(mail_erase_range(kSection, MailKey, SectionPrefix, "01/01/26", "12/31/26"), 0);
    }

    /// Erases the section's students as the teacher does, once nothing stands in the way.
    static void eraseStudentsOnceMore() {
        test::WindowDriver ui;
        ui.expectAlert("All student records deleted.");
        EXPECT_EQ(eraseStudents(kSection, SectionPrefix), 0);
    }

    test::TempFolder forms_;
};

/// How another station holds the records while it lives: with its write lock, so that no other change can begin; in
/// a read, so that no change can commit; or with the folder to itself, so that nothing can even be read.
struct Hold {
    const char* name;
    bool blocksReading;
    bool (*take)(const std::string& folder);
};

void PrintTo(const Hold& hold, std::ostream* out) {
    *out << hold.name;
}

bool holdWith(const std::string& folder, const char* sql) {
    sqlite3* db = nullptr;
    return sqlite3_open_v2((folder + "/records.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

const Hold kHolds[] = {
    {"write lock", false, [](const std::string&) { return kv_open_records() && ctBeginTransaction() == NoError; }},
    {"read", false,
     [](const std::string& folder) { return holdWith(folder, "BEGIN; SELECT count(*) FROM sqlite_master"); }},
    {"exclusive", true, [](const std::string& folder) { return holdWith(folder, "BEGIN EXCLUSIVE"); }},
};

class BusyRecordsTest : public WholeErasureTest, public testing::WithParamInterface<Hold> {};

TEST_P(BusyRecordsTest, EveryCommandSaysTheRecordsAreInUseAndChangesNothing) {
    makeClass();
    const RecordsContent before = recordsContent();
    Mailbox box;
    mail_load_list(box, student("BIO", "01", "S1"));
    ASSERT_EQ(box.count(), 1);
    {
        test::ChildProcess station{[this](const std::function<void()>& ready) {
            kv_close_records(); // The parent's session, which this process must not use.
            if (GetParam().take(folder())) ready();
        }};
        ASSERT_TRUE(station.waitUntilReady());
        const ShortBusyWait wait;
        const bool blocksReading = GetParam().blocksReading;
        if (!blocksReading) {
            eraseEverythingExpecting(kRecordsBusyMessage);
        } else {
            eraseAllButTheTestExpecting(kRecordsBusyMessage);
            test::WindowDriver ui;
            ui.expectAlert(kRecordsBusyMessage); // where the published tests would be listed
            kv_erase_test();
        }
        test::WindowDriver ui;
        ui.expectAlert(kRecordsBusyMessage);
        EXPECT_NE(mail_delete_current(box), 0);
        ui.expectAlert(kRecordsBusyMessage);
        const StudentRecord ann = student("BIO", "01", "S1", "NameS1", "Pat");
        EXPECT_NE(kv_update_student(ann, student("BIO", "01", "S9", "NameS1", "Pat")), 0);
        ui.expectAlert(kRecordsBusyMessage);
        MailMessage message;
        EXPECT_NE(
            mail_send(ann, message, "Late", "03/03/26", {isam_student_raw_key(student("BIO", "01", "S2"))}, "Pat"), 0);
        const PublicationStored published = storePublication({"BIO", "Quiz 1", {}, "Again.", {}});
        EXPECT_FALSE(published);
        EXPECT_TRUE(published.busy) << "which publishing says in place of its own message";
        managerState().student = kSection;
        if (blocksReading) ui.expectAlert(kRecordsBusyMessage); // where the sections would be listed
        ui.expectDialog("EditStu", [&] {
            ui.enter("FTEdLastName", "Clark");
            ui.enter("FTEdFirstName", "Ann");
            ui.enter("FTEdID", "S7");
            ui.expectAlert(kRecordsBusyMessage);
            ui.click("CPButOK");
            ui.click("CPButCancel");
        });
        TestRecord test;
        kv_add_students(managerState().student, test);
        ASSERT_EQ(kv_close_records(), 0);
        if (blocksReading) ui.expectAlert(kRecordsBusyMessage);
        EXPECT_EQ(kv_open_records(), !blocksReading) << "the records open while they can be read";
        kv_close_records();
    } // The station lets go.
    ASSERT_TRUE(kv_open_records());
    EXPECT_EQ(recordsContent(), before) << differences(recordsContent(), before);
    eraseStudentsOnceMore();
}

INSTANTIATE_TEST_SUITE_P(AnotherStationHolding, BusyRecordsTest, testing::ValuesIn(kHolds),
                         [](const testing::TestParamInfo<Hold>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(WholeErasureTest, AStationReadingPastTheBusyWaitKeepsAnErasureFromCommittingAndNothingChanges) {
    makeClass();
    const RecordsContent before = recordsContent();
    {
        // Like a backup tool that stops in the middle of reading the folder: each database file stays open in a read
        // transaction, whatever the files are.
        test::ChildProcess reader{[this](const std::function<void()>& ready) {
            kv_close_records();
            int reading = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
                const std::string extension = entry.path().extension().string();
                sqlite3* db = nullptr;
                if ((extension == ".dat" || extension == ".db") &&
                    sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                        SQLITE_OK)
                    ++reading;
            }
            if (reading > 0) ready();
        }};
        ASSERT_TRUE(reader.waitUntilReady());
        const ShortBusyWait wait;
        test::WindowDriver ui;
        ui.expectAlert(kRecordsBusyMessage);
        EXPECT_EQ(eraseStudents(kSection, SectionPrefix), 0);
        EXPECT_EQ(recordsContent(), before) << differences(recordsContent(), before);
    }
    eraseStudentsOnceMore();
}

using test::SmallDisk;

TEST_F(WholeErasureTest, OnAFullDiskEveryErasureChangesNothingAndSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system to fill takes root";
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "this system mounts no small file system: " << disk.whyNot();
    ASSERT_EQ(kv_close_records(), 0);
    ASSERT_TRUE(writeRecordsConfig(getPrefsFolderPath(getRecordsConfigName()), {MString::fromUtf8(disk.path()), {}}));
    ASSERT_TRUE(kv_open_records());
    makeClass();
    const RecordsContent before = recordsContent();

    disk.fill();
    eraseEverythingExpecting("\nNothing was erased.\nISAM error");
    EXPECT_EQ(recordsContent(), before) << differences(recordsContent(), before);

    disk.empty();
    eraseStudentsOnceMore();
    kv_close_records();
}

TEST_F(WholeErasureTest, ADiskThatFillsDuringAnErasureLeavesAllOfItOrNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system to fill takes root";
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "this system mounts no small file system: " << disk.whyNot();
    makeClass();
    const RecordsContent before = recordsContent();
    ASSERT_EQ(kv_close_records(), 0);
    const test::TempFolder pristine;
    fs::copy(folder(), pristine.path(), fs::copy_options::recursive);
    ASSERT_TRUE(writeRecordsConfig(getPrefsFolderPath(getRecordsConfigName()), {MString::fromUtf8(disk.path()), {}}));

    /// The records as they were on a disk with `free` bytes left; whether the erasure went through on it.
    const auto eraseWithRoomFor = [&](const Erasure& erasure, off_t free) {
        kv_close_records();
        for (const fs::directory_entry& entry : fs::directory_iterator(disk.path())) fs::remove_all(entry.path());
        fs::copy(pristine.path(), disk.path(), fs::copy_options::recursive);
        EXPECT_TRUE(kv_open_records());
        if (free >= 0) disk.fill(free);
        const bool erased = erasure.run();
        disk.empty();
        return erased;
    };
    constexpr off_t kPage = 4096;
    for (const Erasure& erasure : kErasures) {
        ASSERT_TRUE(eraseWithRoomFor(erasure, -1)) << erasure.name;
        const RecordsContent after = recordsContent();
        int undone = 0;
        int erased = 0;
        for (off_t free = 0; free <= 64 * kPage; free += kPage) {
            const bool wentThrough = eraseWithRoomFor(erasure, free);
            (wentThrough ? erased : undone) += 1;
            const RecordsContent found = recordsContent();
            EXPECT_EQ(found, wentThrough ? after : before)
                << erasure.name << " with " << free
                << " bytes free: " << differences(found, wentThrough ? after : before);
        }
        EXPECT_GT(undone, 0) << erasure.name << " never ran out of room";
        EXPECT_GT(erased, 0) << erasure.name << " never had room enough";
        std::cout << erasure.name << ": " << undone + erased << " disks filling on the way, " << undone
                  << " undone and " << erased << " erased whole, none torn\n";
    }
    kv_close_records();
}

/// Each erasure, killed at each change of the files in turn and at random moments: the next station finds what it
/// erases wholly there or wholly gone.
class ErasureKillTest : public WholeErasureTest, public testing::WithParamInterface<Erasure> {
protected:
    void SetUp() override {
        makeClass();
        before_ = recordsContent();
        ASSERT_EQ(kv_close_records(), 0);
        fs::copy(folder(), pristine_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_TRUE(eraseInAnotherProcess(0)) << "the erasure does not go through";
        after_ = recordsContent();
        ASSERT_NE(after_, before_) << "the erasure erased nothing";
    }

    /// Puts the records back as they were before the erasure, starts another process that erases, dying at the
    /// database change `killAt` (0: never), and opens the records it left. True when it came through.
    bool eraseInAnotherProcess(int killAt) {
        putBackTheRecords();
        bool erased = false;
        {
            test::ChildProcess station{[killAt](const std::function<void()>& done) {
                if (killAt > 0) test::killAtDatabaseWrite(killAt);
                if (kv_open_records() && GetParam().run()) done();
            }};
            erased = station.waitUntilReady();
        }
        EXPECT_TRUE(kv_open_records());
        return erased;
    }

    /// The same, killed after `micros` microseconds wherever it is; with none, how long a whole erasure takes.
    int eraseInAnotherProcessKilledAfter(int micros) {
        putBackTheRecords();
        const auto erase = [] {
            if (kv_open_records()) GetParam().run();
        };
        const int whole = micros > 0 ? micros : test::microsToRun(erase);
        if (micros > 0) test::killAfter(micros, erase);
        EXPECT_TRUE(kv_open_records());
        return whole;
    }

    void putBackTheRecords() {
        kv_close_records();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
        fs::copy(pristine_.path(), folder(), fs::copy_options::recursive);
    }

    /// Fails unless the records are as they were before the erasure or as it leaves them.
    void expectWhollyThereOrWhollyGone(const std::string& when) {
        const RecordsContent found = recordsContent();
        EXPECT_TRUE(found == before_ || found == after_)
            << when << ": torn, against before: " << differences(found, before_)
            << " against after: " << differences(found, after_);
    }

    RecordsContent before_;
    RecordsContent after_;
    test::TempFolder pristine_;
};

TEST_P(ErasureKillTest, AKilledErasureLeavesAllOfItOrNothing) {
    constexpr int kEnough = 5000;
    int writes = 1;
    for (; writes < kEnough && !eraseInAnotherProcess(writes); ++writes) {
        expectWhollyThereOrWhollyGone("killed at change " + std::to_string(writes));
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_LT(writes, kEnough) << "the erasure never came through";

    const int whole = eraseInAnotherProcessKilledAfter(0);
    constexpr int kRandomKills = 150;
    std::minstd_rand draw{61};
    int leftWhole = 0;
    for (int kill = 0; kill < kRandomKills; ++kill) {
        // The child starts its work some time after the fork: the moments reach past the work's own time.
        const int after = 1 + static_cast<int>(draw() % static_cast<unsigned>(2 * whole));
        eraseInAnotherProcessKilledAfter(after);
        expectWhollyThereOrWhollyGone("killed after " + std::to_string(after) + " µs");
        ASSERT_FALSE(HasFailure());
        if (recordsContent() == before_) ++leftWhole;
    }
    RecordProperty("kills at each change", writes - 1);
    RecordProperty("kills at random moments", kRandomKills);
    RecordProperty("random kills before the commit", leftWhole);
    std::cout << GetParam().name << ": " << writes - 1 << " kills at each change, " << kRandomKills
              << " at random moments (" << leftWhole << " before the commit), none torn\n";
}

INSTANTIATE_TEST_SUITE_P(Erasures, ErasureKillTest, testing::ValuesIn(kErasures),
                         [](const testing::TestParamInfo<Erasure>& info) { return std::string{info.param.name}; });

} // namespace
} // namespace quillet
