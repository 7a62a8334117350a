#include "delivery/stored/StoredFiles.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/stored/StoredFileRecords.h"
#include "platform/kit/Window.h"
#include "platform/os/FileSystem.h"
#include "support/FailingDisk.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>
#include <random>

namespace quillet {
namespace {

using namespace isam;

class StoredFilesTest : public test::RecordsFixture {
protected:
    static Bytes noise(std::size_t size, unsigned seed = 1) {
        std::mt19937 random{seed};
        Bytes bytes(size);
        // Half repeats, half noise, so that pieces pack and some do not.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = i % 2048 < 1024 ? static_cast<std::uint8_t>(i / 7) : random();
        return bytes;
    }

    /// Changes the stored bytes of piece `piece` of the file: `damage` gets the record and answers it again,
    /// or nothing to delete the piece.
    static void tamper(const StoredFileName& file, int piece,
                       const std::function<std::optional<Bytes>(Bytes)>& damage) {
        TestDeliveryOptions options;
        ASSERT_TRUE(ctfiler_get_test_options(file, options));
        std::array<std::uint8_t, StoredFileHeader::kLength> header{};
        Bytes key(80, 0);
        std::copy(file.course.begin(), file.course.end(), key.begin());
        std::copy(file.section.begin(), file.section.end(), key.begin() + 8);
        std::copy(file.name.begin(), file.name.end(), key.begin() + 14);
        ctTransformKey(19, std::span{key}.first(46));
        ASSERT_EQ(ctFirstInSet(19, key, header, 46), NoError);
        Bytes segmentKey(header.begin() + 50, header.begin() + 54);
        Bytes buffer(20000, 0);
        std::size_t length = 0;
        ASSERT_EQ(ctFirstInSetVar(21, segmentKey, buffer, 4, length), NoError);
        for (int i = 0; i < piece; ++i) ASSERT_EQ(ctNextInSetVar(21, buffer, length), NoError);
        buffer.resize(length);
        if (const auto damaged = damage(buffer))
            ASSERT_EQ(ctRewriteVarRecord(20, *damaged), NoError);
        else
            ASSERT_EQ(ctDeleteVarRecord(20), NoError);
    }
};

const StoredFileName kFile{"BIO", "KVTEST", "QUIZ.KVA"};

TEST_F(StoredFilesTest, AskedForProgressATransferShowsItsWindowWhileThePiecesMove) {
    const test::TempFolder disk;
    test::WindowDriver ui;
    os::writeFile(disk / "in", noise(3 * kStoredPieceSize));
    ASSERT_TRUE(ctfiler_store_file(disk / "in", kFile, true));
    EXPECT_EQ(ui.findWindow("Busy"), nullptr) << "gone when the transfer ends";

    std::string shown;
    // The second piece written out: the window has been up since the first.
    test::FailingDisk failing{{.firstWrite = 3, .beforeFailing = [&] {
                                   const kit::Window* busy = ui.findWindow("Busy");
                                   if (busy && busy->isShown()) shown = ui.text("Busy.CTAreaMessage");
                               }}};
    ui.expectAlert("Can't open");
    EXPECT_FALSE(ctfiler_retrieve_file(disk / "out", kFile, true));
    EXPECT_EQ(shown, "Retrieving file...");
}

TEST_F(StoredFilesTest, AStoredFileComesBackByteForByte) {
    const test::TempFolder disk;
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{24}, kStoredPieceSize, 2 * kStoredPieceSize, std::size_t{40000}}) {
        const Bytes original = noise(size, static_cast<unsigned>(size));
        os::writeFile(disk / "in", original);
        ASSERT_TRUE(ctfiler_store_file(disk / "in", kFile)) << size;
        ASSERT_TRUE(ctfiler_retrieve_file(disk / "out", kFile)) << size;
        EXPECT_EQ(os::readFile(disk / "out"), original) << size;
        EXPECT_EQ(ctfiler_retrieve_data(kFile), original) << size;
    }
    EXPECT_TRUE(ctfiler_remove_file(kFile));
    EXPECT_FALSE(ctfiler_file_exists(kFile));
    EXPECT_FALSE(ctfiler_remove_file(kFile));
}

TEST_F(StoredFilesTest, ADamagedMissingOrSurplusPieceFailsAndLeavesTheTargetAlone) {
    const test::TempFolder disk;
    const auto flipByte = [](Bytes record) -> std::optional<Bytes> {
        record[20] ^= 0x5A;
        return record;
    };
    const auto cut = [](Bytes record) -> std::optional<Bytes> {
        record.resize(record.size() - 10);
        return record;
    };
    const auto drop = [](Bytes) -> std::optional<Bytes> { return std::nullopt; };
    const std::pair<int, std::function<std::optional<Bytes>(Bytes)>> faults[] = {{1, flipByte}, {2, cut}, {0, drop}};
    for (const auto& [piece, damage] : faults) {
        ASSERT_TRUE(ctfiler_store_data(noise(40000), kFile));
        tamper(kFile, piece, damage);
        os::writeFile(disk / "target", asBytes("the teacher's file"));
        test::ScriptedUser user;
        user.expectAlert("stored file QUIZ.KVA");
        EXPECT_FALSE(ctfiler_retrieve_file(disk / "target", kFile)) << piece;
        const Bytes target = os::readFile(disk / "target");
        EXPECT_EQ(std::string(target.begin(), target.end()), "the teacher's file");
        user.expectAlert("stored file QUIZ.KVA");
        EXPECT_EQ(ctfiler_retrieve_data(kFile), std::nullopt);
    }

    ASSERT_TRUE(ctfiler_store_data(noise(100), kFile));
    ASSERT_TRUE(ctfiler_store_data(noise(100), {"BIO", "KVTEST", "QUIZ.KVB"}));
    Bytes surplus;
    tamper(kFile, 0, [&](Bytes record) -> std::optional<Bytes> {
        surplus = record;
        return record;
    });
    surplus[7] = 1; // A second piece of a file that has one.
    ASSERT_EQ(ctAddVarRecord(20, surplus), NoError);
    test::ScriptedUser user;
    user.expectAlert("pieces beyond its size");
    EXPECT_FALSE(ctfiler_retrieve_file(disk / "target", kFile));
}

TEST_F(StoredFilesTest, AFailedStoreKeepsTheEarlierFileWhole) {
    const Bytes earlier = noise(40000, 7);
    const Bytes later = noise(50000, 8);
    ASSERT_TRUE(ctfiler_store_data(earlier, kFile));
    for (int n = 1;; ++n) {
        ctFailWrites(n);
        const bool stored = ctfiler_store_data(later, kFile);
        ctFailWrites(0);
        if (stored) {
            EXPECT_EQ(ctfiler_retrieve_data(kFile), later);
            break;
        }
        EXPECT_EQ(ctfiler_retrieve_data(kFile), earlier) << "write " << n;
    }
}

TEST_F(StoredFilesTest, OptionsAreKeptInTheHeaderWithTheScramblingOptionWhereTheStationsReadIt) {
    TestDeliveryOptions options;
    kv_copy_field(options.beginDate, "01/05/27");
    options.numberOfForms = 3;
    options.maxTime = 45;
    options.allowQuestionScrambling = 1;
    ASSERT_TRUE(ctfiler_set_test_options({"BIO", "KVCFG", "QUIZ"}, options));
    TestDeliveryOptions back;
    ASSERT_TRUE(ctfiler_get_test_options({"BIO", "KVCFG", "QUIZ"}, back));
    options.fileName = back.fileName;
    EXPECT_EQ(back, options);
    EXPECT_EQ(fieldText(back.fileName), "QUIZ");

    StoredFileHeader header;
    header.fh_AllowQuestionScrambling = 1;
    const Bytes bytes = writeRecord(header);
    EXPECT_THAT(std::vector<int>(bytes.begin() + 128, bytes.begin() + 132), testing::ElementsAre(0, 0, 0, 1));
    EXPECT_FALSE(ctfiler_retrieve_data({"BIO", "KVCFG", "QUIZ"})) << "a header alone holds no file";
}

} // namespace
} // namespace quillet
