/*
 * Covers the life of testbank and test files outside ordinary saving: the check of the format
 * version, conversion with a backup, damaged files, lookup of open documents, deletion of
 * chapters, stored options, scratch files and the memory budgets. Several tests write the
 * fixture's Bank.BOK, close it and open it again, so that the results come from the disk. Where a
 * failure is needed, a FailingDisk is armed with the number of the write that is to fail.
 */
#include "model/documents/MScratchDocument.h"
#include "model/documents/MStoreEnvironment.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/sets/MBook.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "model/sets/MQuizOptions.h"
#include "model/text/MRichText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "platform/os/FileSystem.h"
#include "platform/os/SystemMemory.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class DocumentTest : public ModelFixture {
protected:
    /// Versions 10 and 11 lay their records out alike.
    Bytes writeBankOfVersion(std::uint32_t version) {
        // Makes a current bank with one question and then overwrites the first four bytes with the
        // version, highest byte first: 0x41420001 is stored as 41 42 00 01. The records stay as
        // they were, so the bank can be converted just for versions of the same layout. The
        // returned bytes are what the file now holds.
        TestBank{path}.addAll({{.text = "kept"}}).close();
        Bytes bytes = os::readFile(path.toUtf8());
        for (int at = 0; at < 4; ++at) bytes[at] = static_cast<std::uint8_t>(version >> (24 - 8 * at));
        os::writeFile(path.toUtf8(), bytes);
        return bytes;
    }

    // Takes a new document each time, so the answer comes from the file and not from an open
    // store.
    VersionStatus status() const { return makeRef<MBookDocument>(path)->checkFormatVersion(); }

    const MString path = pathOf("Bank.BOK");
};

TEST_F(DocumentTest, TheCacheAndTheLoadedTextsTakeAShareOfTheMachinesMemoryAndNeverLessThanBefore) {
    constexpr std::uint64_t kMegabyte = 1 << 20, kGigabyte = kMegabyte << 10;
    const struct {
        std::uint64_t memory;
        std::size_t budget;
    } cases[] = {
        {0, 32 * kMegabyte},
        {256 * kMegabyte, 32 * kMegabyte},
        {512 * kMegabyte, 32 * kMegabyte},
        {1 * kGigabyte, 64 * kMegabyte},
        {16 * kGigabyte, 1 * kGigabyte},
    };
    // The budget is a sixteenth of the memory, but at least 32 MB: 1 GB gives 64 MB and 512 MB
    // gives 32, while 256 MB would give 16 and is raised, as is a size of 0.
    for (const auto& [memory, budget] : cases) EXPECT_EQ(cacheBudgetFor(memory), budget) << memory;
    EXPECT_EQ(dbStoreSettings().cacheLimit, cacheBudgetFor(os::physicalMemory()));
    // The loaded texts take as much, and never less than 16 MB.
    EXPECT_EQ(textMemoryCeilingFor(256 * kMegabyte), 16 * kMegabyte);
    EXPECT_EQ(textMemoryCeilingFor(16 * kGigabyte), 1 * kGigabyte);
    EXPECT_EQ(MRichText::getMemoryCeiling(), textMemoryCeilingFor(os::physicalMemory()));
}

TEST_F(DocumentTest, NewerAndForeignFilesAreRefusedUnchanged) {
    using enum VersionStatus;
    // The numbers 0x9999 and 0x999A mark the border between a newer version and a foreign file.
    for (const auto& [version, expected] : {std::pair{dbFileVersion(12), Newer},
                                            {dbFileVersion(0x9999), Newer},
                                            {dbFileVersion(0x999A), Foreign},
                                            {dbFileVersion(0), Foreign},
                                            {0x41420001, Foreign}}) {
        const Bytes bytes = writeBankOfVersion(version);
        EXPECT_EQ(status(), expected) << version;
        EXPECT_FALSE(openTestbankForReading(path, true));
        EXPECT_FALSE(makeRef<MBookDocument>(path)->openStore(true));
        EXPECT_EQ(os::readFile(path.toUtf8()), bytes);
    }
    // A valid version is not enough: cut off after its header, the file counts as foreign. The
    // inner call writes the whole bank first, and the outer one then replaces it with the
    // shortened bytes.
    os::writeFile(path.toUtf8(), ByteSpan{writeBankOfVersion(kCurrentFileVersion)}.first(kDbHeaderLength));
    EXPECT_EQ(status(), Foreign);
}

TEST_F(DocumentTest, AnOlderFileIsConvertedOnlyForWritingAndWithABackup) {
    const Bytes old = writeBankOfVersion(dbFileVersion(10));
    EXPECT_EQ(makeRef<MBookDocument>(path)->countObjectsToConvert(), 1);
    EXPECT_FALSE(openTestbankForReading(path)->isWritable());
    EXPECT_EQ(os::readFile(path.toUtf8()), old);

    EXPECT_THAT(questionTexts(*openTestbankForReading(path, true)->findBook()->getTopNode()), ElementsAre("kept"));
    EXPECT_EQ(status(), VersionStatus::Current);
    EXPECT_EQ(os::readFile(folder / "Bank.BAK"), old);
}

TEST_F(DocumentTest, AFailedConversionLeavesTheOldFile) {
    const Bytes old = writeBankOfVersion(dbFileVersion(10));
    const auto document = makeRef<MBookDocument>(path);
    EXPECT_FALSE(document->restoreBackup());
    FailingDisk disk;
    // Arms the disk and then tries to convert, so write n fails until n exceeds the number of
    // writes that a conversion makes. The same document serves each round, so a failed attempt
    // must leave it fit for another.
    for (int n = 1; disk.arm(failWrite(n)), !document->convertWithBackup(); ++n)
        ASSERT_EQ(os::readFile(path.toUtf8()), old) << n;
    EXPECT_FALSE(disk.failed());
    EXPECT_EQ(document->countObjectsToConvert(), 0);
}

TEST_F(DocumentTest, AnOlderTestbankThatCannotBeConvertedSafelyOpensReadOnly) {
    const Bytes old = writeBankOfVersion(dbFileVersion(10));
    FailingDisk disk;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        disk.arm(failWrite(n));
        const auto document = openTestbankForReading(path, true);
        // Noted before the disk is disarmed, which has to happen before the checks below use the
        // files.
        const bool failed = disk.failed();
        disk.arm();
        ASSERT_TRUE(document);
        // The document is writable exactly when no write failed; otherwise it still opens, but for
        // reading.
        ASSERT_NE(document->isWritable(), failed);
        EXPECT_THAT(questionTexts(*document->findBook()->getTopNode()), ElementsAre("kept"));
        if (document->isWritable()) {
            EXPECT_EQ(os::readFile(folder / "Bank.BAK"), old);
            break;
        }
        EXPECT_EQ(os::readFile(path.toUtf8()), old);
    }
}

TEST_F(DocumentTest, ATextThatADamagedFileNamesButLacksIsEmptyAndWhatIsWrittenThereIsKept) {
    {
        TestBank bank{path};
        const auto question = bank.add({.text = "Pick one.", .answers = {"*lost", "kept"}})->getQuestion();
        // Removes the texts from the store while the question and the answer still refer to them,
        // which makes the damage.
        for (const auto& text : {question->getText(), question->getAnswer(1)->getText()})
            bank.document->getStore().removeObject(*text);
        bank.close();
    }
    const auto questionIn = [](MBookDocument& document) {
        NodeList leaves;
        document.findBook()->getTopNode()->collectContentNodes(leaves);
        return leaves.at(0)->getQuestion();
    };
    {
        const auto reading = openTestbankForReading(path);
        ASSERT_TRUE(reading);
        const auto question = questionIn(*reading);
        ASSERT_TRUE(question->getText());
        EXPECT_EQ(question->getText()->getPlainText(), "");
        ASSERT_TRUE(question->getAnswer(1)->getText());
        EXPECT_EQ(question->getAnswer(1)->getText()->getPlainText(), "");
        EXPECT_EQ(question->getAnswer(2)->getText()->getPlainText(), "kept");
        // Closed so that the next stage loads the file itself, because a testbank that is already
        // open is handed out again, as the next test shows.
        reading->close();
    }
    {
        const auto editing = openTestbankForReading(path, true);
        ASSERT_TRUE(editing);
        questionIn(*editing)->getAnswer(1)->getText()->setPlainText("written again");
        ASSERT_TRUE(editing->saveChanges());
        editing->close();
    }
    const auto reading = openTestbankForReading(path);
    ASSERT_TRUE(reading);
    EXPECT_EQ(questionIn(*reading)->getAnswer(1)->getText()->getPlainText(), "written again");
    reading->close();
}

TEST_F(DocumentTest, OpenTestbanksAreFoundByFileAndByTitle) {
    // The two paths differ in case alone and must be two files, yet ./bank.BOK still leads to the
    // open document of the second.
    const TestBank upper{path, "UP"}, lower{pathOf("bank.BOK"), "low"};
    EXPECT_EQ(openTestbankForReading(pathOf("./bank.BOK")), lower.document);
    EXPECT_EQ(findOpenDocumentByTitle("UP"), upper.document);
    EXPECT_FALSE(findOpenDocumentByTitle("LOW"));
    EXPECT_FALSE(openTestbankForReading(pathOf("Missing.BOK")));
}

TEST_F(DocumentTest, DeletingAChapterTakesAllThatItsQuestionsOwn) {
    TestBank bank{path};
    bank.add({.text = "stays", .answers = {"a"}, .instruction = "Solve."});
    // Reads bank.document anew at each call, because the bank is reopened between the two counts.
    const auto counts = [&] {
        std::vector<std::uint32_t> result;
        for (const ClassID id :
             {ModelClass::BookNode, ModelClass::Question, ModelClass::Answer, ModelClass::FormattedText})
            result.push_back(bank.document->getStore().getObjectCount(id));
        return result;
    };
    const auto before = counts();
    bank.chapter()
        .addAll(everyQuestionType())
        .section()
        .add({.text = "goes",
              .answers = {"a"},
              .feedback = {"no"},
              .instruction = "Solve.",
              .explanation = "why",
              .comment = "note"});

    // The chapter is node 2, after the question that stays. A question in its section has the same
    // instruction as that one, so the instruction must survive with its use count back at 1.
    EXPECT_TRUE(bank.document->deleteNodeTree(*bank.node(2)));
    bank.reopen();
    EXPECT_THAT(questionTexts(*bank.node()), ElementsAre("stays"));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(bank.book->getResourceManager()->iterateInstructions().first()->getUseCount(), 1);
}

TEST_F(DocumentTest, QuizAndStudyGuideOptionsAreStored) {
    TestExam exam{pathOf("Quiz.tst")};
    // The numbers all differ, so one that came back in another's place would be noticed.
    MQuizOptions::Values values{.numbers = {1, 2, 3, -4}, .previewPlatform = 16, .extras = {5, 6, 7, 8, 9, 10}};
    exam.exam->getQuizOptions()->setValues(values);
    exam.exam->getQuizOptions()->setPublishedPath("/records/Quiz.tst");
    exam.exam->getLumenpraxisOptions()->setCategory(StudyGuideCategory::Topic);
    exam.exam->getLumenpraxisOptions()->setShuffleQuiz(true);
    exam.reopen();
    EXPECT_EQ(exam.exam->getQuizOptions()->getValues(), values);
    EXPECT_EQ(exam.exam->getQuizOptions()->getPublishedPath(), "/records/Quiz.tst");
    EXPECT_EQ(exam.exam->getLumenpraxisOptions()->getCategory(), StudyGuideCategory::Topic);
    EXPECT_TRUE(exam.exam->getLumenpraxisOptions()->isShuffleQuiz());
}

TEST_F(DocumentTest, AScratchFileReplacesALeftoverAndGoesWithItsDocument) {
    os::writeFile(folder / "lines.tmp", asBytes("leftover"));
    auto scratch = makeRef<MScratchDocument>(pathOf("lines.tmp"));
    // The length of a store without texts, against which the growth after commitTexts() is
    // measured.
    const auto emptyLength = os::readFile(folder / "lines.tmp").size();
    const ObjectID id = scratch->putText(u"πr²");
    EXPECT_TRUE(scratch->commitTexts());
    EXPECT_GT(os::readFile(folder / "lines.tmp").size(), emptyLength) << "the text is in the file";
    EXPECT_EQ(scratch->getText(id), u"πr²");
    // An id that was not given out yields an empty text.
    EXPECT_EQ(scratch->getText(id + 1), "");
    // Drops the last reference, and the file must disappear with the document.
    scratch.reset();
    EXPECT_THAT(folder.names(), ElementsAre());
}

} // namespace
} // namespace quillet::test
