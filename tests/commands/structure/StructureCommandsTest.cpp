/*
 * Runs the commands that add, copy, paste and delete questions and checks both the outline on the
 * screen and what is kept in the store. The fixture opens a test of three questions in a window
 * and keeps a testbank at hand as the source. Most tests compare the question texts after a
 * command, after undo and after redo. One group transfers a large section while the cache is kept
 * small, to see that copies may be written out early and still be taken back. Others make the disk
 * fail in the middle of a command and expect the document unchanged.
 */
#include "commands/structure/CCopy.h"
#include "commands/structure/CDeleteCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "model/base/ModelClasses.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/NameList.h"
#include "model/text/MRichText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "richtext/document/Memory.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "util/Random.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <vector>

namespace quillet::test {
namespace {

using testing::ElementsAre;

/// A test of three questions open in the main window, and a testbank to take more from.
class StructureCommandsTest : public AppFixture {
protected:
    StructureCommandsTest() {
        book.emplace(pathOf("Algebra.BOK"));
        book->chapter("Numbers").section("Sums");
        // Two share an instruction, so that copies and deletions move its use count.
        for (const char* text : {"b1", "b2", "b3"})
            book->add({.text = text, .answers = {"*yes", "no"}, .instruction = text[1] == '3' ? "" : "Circle one."});
        // Built and closed as a file, so that the window below opens it as a saved, unmodified
        // test.
        TestExam quiz{pathOf("Quiz.tst")};
        for (const char* text : {"q1", "q2", "q3"}) quiz.add({.text = text, .answers = {"*yes", "no"}});
        quiz.close();

        test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    }

    std::vector<MString> shown() const { return questionTexts(*test->getProblemSet()->getTopNode()); }
    MRefPtr<MNode> question(int position) const { return test->getProblemSet()->getTopNode()->getChild(position); }
    // Keeps the order given and replaces the selection. Positions count from 1 and shift when
    // questions are added or removed.
    void select(std::initializer_list<int> positions) {
        NodeList nodes;
        for (const int position : positions) nodes.add(question(position));
        test->selectNodes(nodes);
    }
    void undo() { ui.chooseMenu(Cmd::Undo); }
    void redo() { ui.chooseMenu(Cmd::Redo); }

    // Optional because it is made in the constructor's body, once the path is known; some tests
    // close it so that a window or the library can open the file.
    std::optional<TestBank> book;
    VExamWin* test = nullptr;
};

TEST_F(StructureCommandsTest, TransferredCopiesFollowTheSelectionInOrderAndUndoAndRedoAreExact) {
    select({1});
    NodeList sources;
    // Taken out of outline order on purpose: the copies must follow the order of the list, b3
    // before b1.
    for (const int position : {3, 1}) sources.add(book->node(1, 1, position));

    ASSERT_TRUE(test->run<CTransferCommand>(*test, sources, 2));

    // Two copies of each source, all copies of one before the next source, placed after the
    // selected q1.
    EXPECT_THAT(shown(), ElementsAre("q1", "b3", "b3", "b1", "b1", "q2", "q3"));
    EXPECT_EQ(question(2)->getIDLabel(), book->node(1, 1, 3)->getIDLabel());
    EXPECT_TRUE(test->isModified());
    undo();
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
    redo();
    EXPECT_THAT(shown(), ElementsAre("q1", "b3", "b3", "b1", "b1", "q2", "q3"));
    // The three questions of the test and two copies each of two sources: 3 + 4 = 7.
    EXPECT_EQ(test->getProblemSet()->countQuestionNodes(), 7);
}

TEST_F(StructureCommandsTest, DrawingFromASectionTakesTheQuestionsThatTheTestLacksFirst) {
    // Puts b2 on the test, which leaves b1 and b3 as the questions that it lacks.
    ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1, 2)}));
    // Skips the first four texts, q1 to q3 and b2. A multiset compares what was drawn without
    // regard to order but still counts repeats.
    const auto drawn = [&] {
        const auto texts = shown();
        return std::multiset<MString>(texts.begin() + 4, texts.end());
    };
    // The draw is random, so one lucky result would prove little; it is repeated and undone four
    // times.
    for (int draw = 0; draw < 4; ++draw) {
        ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1)}, 2));
        EXPECT_EQ(drawn(), (std::multiset<MString>{"b1", "b3"}));
        undo();
    }

    // Three are wanted but only two are new. No gives the two new ones, and the command still
    // counts as done.
    ui.expectAlert("Continuing will place duplicate questions on your test.", "No");
    ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1)}, 3));
    EXPECT_EQ(drawn(), (std::multiset<MString>{"b1", "b3"}));
    undo();
    ui.expectAlert("Continuing will place duplicate questions on your test.", "Yes");
    ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1)}, 3));
    EXPECT_EQ(drawn(), (std::multiset<MString>{"b1", "b2", "b3"}));
    undo();

    // More than the section holds: what the test has comes round first, then what was just drawn.
    ui.expectAlert("Continuing will place duplicate questions on your test.", "Yes");
    // Five from a section of three: b1 and b3 are new, b2 comes next, then b1 and b3 a second
    // time.
    ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1)}, 5));
    EXPECT_EQ(drawn(), (std::multiset<MString>{"b1", "b1", "b2", "b3", "b3"}));
    undo();
    book->section("Empty");
    // An empty section has nothing to repeat, so even after Yes the command fails and adds
    // nothing.
    ui.expectAlert("Continuing will place duplicate questions on your test.", "Yes");
    ui.expectAlert("There was a problem transfering duplicate questions.");
    EXPECT_FALSE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 2)}, 2));
    EXPECT_EQ(drawn(), (std::multiset<MString>{}));
}

TEST_F(StructureCommandsTest, ASectionDrawnFromWithItsChapterRepeatsNothingUnasked) {
    // The section lies inside the chapter. Three drawn from the chapter use up b1 to b3, so the
    // section has nothing new to offer and the user is asked.
    NodeList chapterAndSection{book->node(1)};
    chapterAndSection.add(book->node(1, 1));
    ui.expectAlert("Continuing will place duplicate questions on your test.", "No");
    ASSERT_TRUE(test->run<CTransferCommand>(*test, chapterAndSection, 3));
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3", testing::_, testing::_, testing::_));
    const auto texts = shown();
    // Which question comes first is left open; what counts is that the three are different.
    EXPECT_EQ(std::set<MString>(texts.begin() + 3, texts.end()), (std::set<MString>{"b1", "b2", "b3"}));
}

/// A section whose copies, unsaved, take the cache many times over, while the test's pages fit in it.
class LargeTransferTest : public StructureCommandsTest {
protected:
    static constexpr int kQuestions = 300;
    // 2 MiB, counted on top of what the cache already holds when the limit is set.
    static constexpr std::size_t kRoom = 2 << 20;

    LargeTransferTest() {
        // Becomes the second section of chapter 1, which is the path followed to find it again
        // through the library.
        book->section("Many");
        for (int number = 1; number <= kQuestions; ++number)
            book->add({.text = MString::concat("m", MString{number}),
                       .answers = {"*yes", "no", "maybe"},
                       .feedback = {"Right.", "Not so.", MString::concat("See ", MString{number}, ".")}});
        // The builder lets go of the file before the library opens it.
        book->close();
        // Through the library, which holds its testbanks read-only, as Add Items takes them.
        openLibraryDocument();
        EXPECT_TRUE(addTestbankToLibrary(book->path));
        many = findLibraryEntry(book->path)->getRemoteNode()->getChild(1)->getChild(2);
        // Lowers a limit that the whole process shares and remembers the old one, which the
        // destructor must put back or later tests would run with the small cache.
        usualBudget = std::exchange(dbStoreSettings().cacheLimit, DbCache::bytesInUse() + kRoom);
    }
    ~LargeTransferTest() override {
        dbStoreSettings().cacheLimit = usualBudget;
        closeLibraryDocument();
    }

    bool transferAll() { return test->run<CTransferCommand>(*test, NodeList{many}, kQuestions); }
    // Counts question objects in the store and not nodes in the outline, so copies left behind
    // unseen would show here.
    std::uint32_t storedQuestions() const {
        return test->getDocument()->getStore().getObjectCount(ModelClass::Question);
    }

    MRefPtr<MNode> many;
    std::size_t usualBudget = 0;
};

TEST_F(LargeTransferTest, ASectionOfManyTimesTheCacheIsTransferredWholeAndTakenBack) {
    // Selecting the last question puts the copies after q3, so they start at position 4.
    select({3});
    ASSERT_TRUE(transferAll());
    EXPECT_EQ(test->getProblemSet()->countQuestionNodes(), kQuestions + 3);
    // The command must bring the cache back under its limit, though the unsaved copies are larger
    // than that.
    EXPECT_LE(DbCache::bytesInUse(), dbStoreSettings().cacheLimit);
    undo();
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
    redo();
    EXPECT_EQ(shown().size(), std::size_t{kQuestions + 3});
    // Index 3 counts from 0 and is the first copy; its text starts with "m" whichever number was
    // drawn.
    EXPECT_EQ(shown()[3].toUtf8().substr(0, 1), "m");
}

TEST_F(LargeTransferTest, OnlyTheTextsOfTheTestsPagesStayInMemoryAndTheFeedbackIsKept) {
    // Back to the usual limit, so texts that are no longer loaded were let go by the transfer and
    // not pushed out by a small cache.
    dbStoreSettings().cacheLimit = usualBudget;
    const int loadedBefore = MRichText::getLoadedCount();
    select({3});
    ASSERT_TRUE(transferAll());
    // The question and its three answers lay out the pages; the testbank's texts and the copies' feedback wait.
    constexpr int kTextsOfACopy = 4;
    // 300 copies of four texts allow 1,200 more loaded texts than before.
    EXPECT_LE(MRichText::getLoadedCount() - loadedBefore, kQuestions * kTextsOfACopy);
    // Nor do the stored bytes of the testbank's texts that were read only to be copied.
    for (const int position : {1, kQuestions}) {
        const auto source = many->getChild(position)->getQuestion();
        EXPECT_FALSE(source->getText()->getBlob().isLoaded());
        EXPECT_FALSE(source->getAnswer(3)->getFeedback()->getBlob().isLoaded());
    }

    // Saving, closing and reopening makes the checks below read the feedback from the file and not
    // from objects still in memory.
    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    // The first and the last copy, after the three questions of the test.
    for (const int position : {4, kQuestions + 3}) {
        const auto copy = question(position)->getQuestion();
        // The order of the copies is not fixed, so the number is read from the copy itself: "m17"
        // must have "See 17." as its third feedback.
        const MString number = copy->getText()->getPlainText().substring(1);
        EXPECT_EQ(copy->getAnswer(1)->getFeedback()->getPlainText(), "Right.");
        EXPECT_EQ(copy->getAnswer(3)->getFeedback()->getPlainText(), MString::concat("See ", number, "."));
    }
}

TEST_F(LargeTransferTest, TheLoadedTextsOfTheCopiesTakeNoRoomForSettingsThatTheyLeaveUnset) {
    dbStoreSettings().cacheLimit = usualBudget;
    // Both counts are taken just before the transfer, so texts loaded earlier do not enter the
    // average.
    const int loadedBefore = MRichText::getLoadedCount();
    const std::size_t engineBytesBefore = rtAllocatedBytes();
    select({3});
    ASSERT_TRUE(transferAll());
    const auto loaded = static_cast<std::size_t>(MRichText::getLoadedCount() - loadedBefore);
    // The count divides below, so none loaded must end the test here.
    ASSERT_GT(loaded, 0U);
    // Each copy of a large test keeps its question and choices loaded until the command ends: five texts of a few
    // words, which once took over 4 KB each.
    constexpr std::size_t kRoomOfAShortText = 3150;
    // An average over the texts still loaded: 1,500 of them might take 4,725,000 bytes together.
    EXPECT_LE((rtAllocatedBytes() - engineBytesBefore) / loaded, kRoomOfAShortText);
}

TEST_F(LargeTransferTest, AFailureAfterTheCacheHadTheCopiesWrittenLeavesTheTestAsItWas) {
    // Made before the test is closed and opened again, so the file is opened with the failing disk
    // already in place.
    FailingDisk disk;
    ui.click("CPButCloseExam");
    ui.settle();
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    // Kept for the end, when the store must hold exactly as many questions again.
    const std::uint32_t questionsBefore = storedQuestions();

    // Each of the copies' commits takes some twenty writes: the first have reached the disk when one fails.
    int copiesAtFailure = 0;
    // At some twenty writes a commit, write 60 falls around the third commit. The callback counts
    // the copies at that moment, before anything is taken back.
    disk.arm(
        {.firstWrite = 60, .beforeFailing = [&] { copiesAtFailure = test->getProblemSet()->countQuestionNodes(); }});
    ui.expectAlert("Sorry I could not complete that task, a database error occurred.");
    EXPECT_FALSE(transferAll());
    ASSERT_TRUE(disk.failed());
    // More than 75 of the 300 copies were in the outline, so the failure struck well into the work
    // and there was something to take back.
    EXPECT_GT(copiesAtFailure, kQuestions / 4);
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
    EXPECT_FALSE(test->isModified());

    disk.arm();
    // Lets the store write again after the failure; copies that had reached the disk must not come
    // back with this save.
    test->getDocument()->saveChanges();
    EXPECT_EQ(storedQuestions(), questionsBefore);
    ui.click("CPButCloseExam");
    ui.settle();
}

TEST_F(StructureCommandsTest, ATransferWithinOneWindowIsRefused) {
    select({1});
    ui.expectAlert("transfers within one window are not currently supported");
    // The window is both target and source, which is refused before anything changes.
    EXPECT_FALSE(test->run<CTransferCommand>(*test, *test));
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
}

TEST_F(StructureCommandsTest, ATemplateCopyIsTheTeachersOwnAndOnlyAWritableSourceRecordsItsUse) {
    {
        const auto source = book->node(1, 1, 1)->getQuestion();
        // Without a date to begin with, a last-used date found afterwards can only come from the
        // transfer.
        source->clearDates();
        ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1, 1)}));
        EXPECT_FALSE(source->getLastUsedDate().isEmpty());
    }

    // The library holds its testbanks read-only, and its templates stand in no testbank.
    book->node(1, 1, 2)->getQuestion()->clearDates();
    book->close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(book->path));
    const auto entry = findLibraryEntry(book->path);
    const auto templates = libraryDocument()->getResourcesNode()->getChild(1);
    NodeList sources;
    // One question of the testbank, b2, and two templates: the first keeps its label in the test,
    // the others get new ones.
    for (const auto& node : {entry->getRemoteNode()->getChild(1)->getChild(1)->getChild(2), templates->getChild(1),
                             templates->getChild(2)})
        sources.add(node);
    select({3});
    ASSERT_TRUE(test->run<CTransferCommand>(*test, sources));

    // The source is read-only here, so its use leaves no date.
    EXPECT_EQ(sources.first()->getQuestion()->getLastUsedDate(), MString{});
    EXPECT_EQ(question(4)->getIDLabel(), sources.first()->getIDLabel());
    std::set<MString> labels;
    for (const int position : {5, 6}) {
        labels.insert(question(position)->getIDLabel());
        EXPECT_TRUE(question(position)->getIDLabel().startsWith("USER-")) << question(position)->getIDLabel();
    }
    // Two templates must not end up with the same label.
    EXPECT_EQ(labels.size(), 2U);
    closeLibraryDocument();
}

TEST_F(StructureCommandsTest, CutPasteAndDeleteFromTheMenusTakeBackExactly) {
    // Gives each question a label in the testbank's manner, so that cut and paste can be seen to
    // carry it along.
    for (const int position : {1, 2, 3}) question(position)->setIDLabel(MString::concat("ALG 1.1-", MString{position}));
    const auto labels = [this] {
        std::vector<MString> all;
        for (int position = 1; position <= test->getQuestionCount(); ++position)
            all.push_back(question(position)->getIDLabel());
        return all;
    };
    select({2});
    ui.chooseMenu(Cmd::Cut);
    EXPECT_THAT(shown(), ElementsAre("q1", "q3"));
    // Paste puts the question after the selection, so q2 returns to its old place between q1 and
    // q3.
    select({1});
    ui.chooseMenu(Cmd::Paste);
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
    select({1});
    // The clipboard still holds q2 after the first paste, and this time it goes in before the
    // selection.
    ui.chooseMenu(Cmd::PasteBefore);
    EXPECT_THAT(shown(), ElementsAre("q2", "q1", "q2", "q3"));
    // A pasted question is still the testbank's question, by the label that it had.
    EXPECT_THAT(labels(), ElementsAre("ALG 1.1-2", "ALG 1.1-1", "ALG 1.1-2", "ALG 1.1-3"));

    select({4});
    ui.expectAlert("Are you sure", "OK");
    ui.chooseMenu(Cmd::Delete);
    EXPECT_THAT(shown(), ElementsAre("q2", "q1", "q2"));
    undo();
    EXPECT_THAT(shown(), ElementsAre("q2", "q1", "q2", "q3"));
    redo();
    EXPECT_THAT(shown(), ElementsAre("q2", "q1", "q2"));
}

TEST_F(StructureCommandsTest, AStoreFailureInACommandIsShownAndLeavesTheTestAsItWas) {
    FailingDisk disk;
    ui.click("CPButCloseExam");
    ui.settle();
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    select({1});

    // The very first write fails, so the command has no chance to finish.
    disk.arm(fillDiskAtWrite(1));
    ui.expectAlert("Sorry I could not complete that task, a database error occurred.");
    EXPECT_FALSE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1, 2)}));
    ASSERT_TRUE(disk.failed());
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
    EXPECT_FALSE(test->isModified());
    // A failed command must not leave a step to undo.
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Undo));

    // With the disk working again the same transfer must succeed, which shows that the failure
    // left the document usable.
    disk.arm();
    select({3});
    ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1, 2)}));
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3", "b2"));
    ui.expectAlert("Do you want to save the test", "No");
    ui.click("CPButCloseExam");
    ui.settle();
    // Opened afresh to see the file itself: the unsaved b2 is gone, and nothing of the failed
    // transfer was kept.
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    EXPECT_THAT(shown(), ElementsAre("q1", "q2", "q3"));
}

TEST_F(StructureCommandsTest, AStoreFailureInACommandLeavesTheTestbankAsItWas) {
    // The builder closes the file so that the window can open it.
    book->close();
    setPreference(Pref::TestbankEditingDisabled, 0);
    FailingDisk disk;
    auto& bank = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    const auto section = bank.getProblemSet()->getTopNode()->getChild(1)->getChild(1);
    bank.selectNodes(NodeList{section});

    disk.arm(fillDiskAtWrite(1));
    ui.expectAlert("Sorry I could not complete that task, a database error occurred.");
    ui.chooseMenu(Cmd::AddQuestion);
    ASSERT_TRUE(disk.failed());
    // The new question must be gone from the outline, not just missing from the store.
    EXPECT_THAT(questionTexts(*section), ElementsAre("b1", "b2", "b3"));

    disk.arm();
    ui.chooseMenu(Cmd::AddQuestion);
    EXPECT_EQ(section->getChildCount(), 4);
    ui.expectAlert("Do you want to save your changes", "No");
    ui.click("CPButCloseTestbank");
    ui.settle();
    auto& reopened = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    // The question added after the failure was not saved, so the file still has its three.
    EXPECT_THAT(questionTexts(*reopened.getProblemSet()->getTopNode()->getChild(1)->getChild(1)),
                ElementsAre("b1", "b2", "b3"));
}

TEST_F(StructureCommandsTest, ASectionPastedOnAChapterGoesIntoItAndKeepsTheTestbanksDepth) {
    book->close();
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& bank = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    const auto top = bank.getProblemSet()->getTopNode();
    const auto chapter = top->getChild(1);
    bank.selectNodes(NodeList{chapter->getChild(1)});
    ui.chooseMenu(Cmd::Copy);

    // A section cannot become a sibling of a chapter without changing the testbank's levels, so
    // pasting here must go inside it.
    bank.selectNodes(NodeList{chapter});
    ASSERT_TRUE(bank.run<CPasteCommand>(bank));
    // Still one chapter: the section did not land beside it.
    EXPECT_EQ(top->getChildCount(), 1);
    ASSERT_EQ(chapter->getChildCount(), 2);
    EXPECT_THAT(questionTexts(*chapter->getChild(2)), ElementsAre("b1", "b2", "b3"));
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(chapter->getChildCount(), 1);
}

/// Whatever is done and taken back, the outline holds each question once, and once the undo step is gone the store
/// holds no question that the outline lacks and each resource counts as many uses as there are questions naming it.
TEST_F(StructureCommandsTest, ALongRandomRunKeepsTheOutlineAndTheStoreInStep) {
    // A fixed seed makes each run take the same steps, so the step named in a failure can be
    // reached again.
    seedRandom(7);
    std::vector<std::vector<MString>> states{shown()};
    for (int step = 0; step < 120; ++step) {
        const int count = test->getProblemSet()->getTopNode()->getChildCount();
        // randomInt counts from 1 to its argument, so its result serves as a position as it is. An
        // empty test has nothing to select.
        if (count > 0) select({randomInt(count)});
        switch (randomInt(6)) {
        case 1: ASSERT_TRUE(test->run<CTransferCommand>(*test, NodeList{book->node(1, 1, randomInt(3))})); break;
        case 2:
            // Deletes only while more than one question is left, so the test does not run empty
            // this way.
            if (count > 1) test->run<CDeleteCommand>(*test, test->getSelectedNodes());
            break;
        case 3: ui.chooseMenu(Cmd::Copy); break;
        case 4:
            if (ui.isMenuItemEnabled(Cmd::Paste)) ui.chooseMenu(Cmd::Paste);
            break;
        case 5:
            if (ui.isMenuItemEnabled(Cmd::Undo)) undo();
            break;
        // Takes 6, the one value without a case of its own.
        default:
            if (ui.isMenuItemEnabled(Cmd::Redo)) redo();
            break;
        }
        const auto children = test->getProblemSet()->getTopNode()->getChildren();
        std::set<const MNode*> distinct;
        for (const auto& child : children) {
            ASSERT_TRUE(child->getQuestion()) << "step " << step;
            ASSERT_EQ(child->getParent(), test->getProblemSet()->getTopNode());
            distinct.insert(child.get());
        }
        // A node listed twice would make the set smaller than the list.
        ASSERT_EQ(distinct.size(), static_cast<std::size_t>(children.count()));
    }
    // The last command may still hold questions that were deleted or undone; they have to go
    // before the counts are compared.
    test->clearLastCommand();
    EXPECT_EQ(test->getProblemSet()->countQuestionNodes(), test->getProblemSet()->getTopNode()->getChildCount());

    std::vector<NameList> named;
    for (const auto& child : test->getProblemSet()->getTopNode()->getChildren())
        child->getQuestion()->collectResourceNames(named.emplace_back());
    const auto resources = test->getProblemSet()->getResourceManager()->iterateResources();
    // Without a resource in use, the loop below could pass on zeros alone.
    ASSERT_TRUE(std::ranges::any_of(resources, [](const auto& resource) { return resource->getUseCount() > 0; }));
    for (const auto& resource : resources) {
        // Counts questions and not mentions: one that names a resource twice still adds one use.
        const auto names = std::ranges::count_if(
            named, [&](const NameList& list) { return list.contains(resource->getUniqueName()); });
        EXPECT_EQ(resource->getUseCount(), names) << resource->getUniqueName();
    }
}

TEST_F(StructureCommandsTest, ATestbankGainsABlankQuestionOrSectionThatUndoTakesAway) {
    book->close();
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& bank = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    const auto chapter = bank.getProblemSet()->getTopNode()->getChild(1);
    const auto section = chapter->getChild(1);

    bank.selectNodes(NodeList{chapter});
    // With a chapter selected, the question goes to the end of its existing section, as the fourth
    // there.
    ui.chooseMenu(Cmd::AddQuestion);
    ASSERT_EQ(section->getChildCount(), 4);
    const auto added = section->getChild(4)->getQuestion();
    EXPECT_EQ(added->getAnswerCount(), 4);
    EXPECT_EQ(added->countCorrectAnswers(), 1);
    EXPECT_TRUE(added->getAnswer(1)->isCorrect());

    bank.selectNodes(NodeList{section});
    ui.chooseMenu(Cmd::AddSection);
    ASSERT_EQ(chapter->getChildCount(), 2);
    EXPECT_EQ(chapter->getChild(2)->getName(), "New Section");
    // The new section does not come empty but with one question in it.
    EXPECT_EQ(chapter->getChild(2)->getChildCount(), 1);

    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(chapter->getChildCount(), 1);
    ui.chooseMenu(Cmd::Redo);
    EXPECT_EQ(chapter->getChildCount(), 2);
    // Redo must bring back the section together with its question.
    EXPECT_EQ(chapter->getChild(2)->getChildCount(), 1);
}

} // namespace
} // namespace quillet::test
