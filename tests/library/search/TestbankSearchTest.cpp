/*
 * Searches real testbank files without a window: tests write small banks, set files, folders and
 * criteria on a search document, run the search and compare labels. `runTestbankSearch` returns
 * the hits, and `showSearchResults` puts them into the picking list grouped by section. An absent
 * result means that the search was not carried out, while a present but empty one means that
 * nothing matched. Indexes are made after a question to the user and kept, so whether an indexing
 * alert is expected depends on what was searched before.
 */
#include "library/search/TestbankSearch.h"

#include "model/base/DateStamp.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MSearchDocument.h"
#include "model/search/MKeywordIndex.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "objectstore/CDbFormat.h"
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace quillet {
namespace {

using test::QuestionSpec;

/// Noon of a day long past, in seconds since 1970, so that a minute later is the same day everywhere.
constexpr std::int64_t kNoon = 1709640000;
constexpr std::int64_t kMinute = 60;

class TestbankSearchTest : public test::ModelFixture {
protected:
    TestbankSearchTest() {
        // The document needs its file and an open store before the picking list and the options
        // can be taken from it.
        require(search->createFile() && search->openStore(true));
        list = search->createPickingList();
        criteria = search->getSearchOptions();
    }

    // The assertion macro contains a return, which a constructor or a function with a result
    // cannot hold; this wrapper makes it usable there. A failure is recorded, but the caller goes
    // on.
    static void require(bool done) { ASSERT_TRUE(done); }

    /// A closed testbank whose section holds `count` questions; those at `photosynthesis` mention the word and are
    /// hard essays, the others are easy.
    std::vector<MString> makeTestbank(const MString& path, const MString& abbreviation, int count,
                                      const std::vector<int>& photosynthesis) {
        test::TestBank bank{path, abbreviation};
        bank.chapter("Plants").section("Leaves");
        std::vector<MString> labels;
        for (int n = 1; n <= count; ++n) {
            // The positions in `photosynthesis` count from 1, like n.
            const bool wanted = std::ranges::find(photosynthesis, n) != photosynthesis.end();
            const auto node = bank.add({.type = QuestionType::Essay,
                                        .text = wanted ? "Explain photosynthesis." : "Name a leaf.",
                                        .difficulty = wanted ? 8 : 1});
            if (wanted) labels.push_back(node->getLabel());
        }
        // A decoy: it has the word and a difficulty of 9 but is no essay, so only the type
        // criterion keeps it out. Its label is not returned.
        bank.add({.type = QuestionType::ShortAnswer, .text = "Is photosynthesis slow?", .difficulty = 9});
        bank.close();
        return labels;
    }

    void askForHardEssaysOn(const MString& words) {
        // The criteria are fetched as a value, changed and set again. Difficulty must be greater
        // than 5, so the essays at 8 pass and those at 1 do not.
        SearchCriteria values = criteria->getCriteria();
        values.keywordsIn(KeywordKind::Question) = words;
        values.type = {QuestionType::Essay, Compare::Equal};
        values.difficulty = {5, Compare::Greater};
        criteria->setCriteria(values);
    }

    /// Lets the search index the testbanks, and expects it to find the one question labelled `label`.
    void expectOnlyHit(const MString& label) {
        // Part of the alert's text is enough. The alert belongs to the check: callers use this
        // helper where a missing or outdated index must be noticed.
        user.expectAlert("requires indexing", "OK");
        const auto results = runTestbankSearch(*criteria, *list);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 1u);
        EXPECT_EQ(results->front()->getIDLabel(), label);
    }

    /// The labels of the results, group by group, each group under its name.
    std::vector<std::vector<MString>> shownGroups() {
        // Reads the picking list, so it shows only what `showSearchResults` has put there. Each
        // inner vector starts with the group's name, followed by its labels.
        std::vector<std::vector<MString>> groups;
        for (const auto& group : list->getTopNode()->getChildren()) {
            groups.push_back({group->getName()});
            for (const auto& result : group->getChildren()) groups.back().push_back(result->getIDLabel());
        }
        return groups;
    }

    test::ScriptedUser user;
    MRefPtr<MSearchDocument> search = makeRef<MSearchDocument>(pathOf("Search.src"));
    MRefPtr<MPickingList> list;
    MRefPtr<MSearchOptions> criteria;
};

TEST_F(TestbankSearchTest, AWordQueryWithTypeAndDifficultyFindsExactlyTheHardEssaysInNaturalOrder) {
    const auto first = makeTestbank(pathOf("Bio.BOK"), "BIO", 10, {2, 9, 10});
    const auto second = makeTestbank(pathOf("Chem.BOK"), "CHEM", 3, {3});
    std::filesystem::create_directory(folder / "Shelf");
    // The lower-case extension and the separate folder show that folders are searched for
    // testbanks too, whatever the case of ".bok".
    const auto third = makeTestbank(pathOf("Shelf/Earth.bok"), "EARTH", 2, {1});
    criteria->setFileList({pathOf("Bio.BOK"), pathOf("Chem.BOK")});
    criteria->setFolderList({pathOf("Shelf")});
    askForHardEssaysOn("photosynthesis");

    user.expectAlert("requires indexing", "OK");
    const auto results = runTestbankSearch(*criteria, *list);
    ASSERT_TRUE(results);
    showSearchResults(*list, *results);

    // Three groups share the name "Leaves", but they stay apart because they come from different
    // testbanks.
    const std::vector<std::vector<MString>> expected{
        {"Leaves", first[0], first[1], first[2]}, {"Leaves", second[0]}, {"Leaves", third[0]}};
    EXPECT_EQ(shownGroups(), expected);
    // This makes the order above meaningful: as plain text "-10" would sort before "-9", while
    // natural order compares the numbers 9 and 10.
    EXPECT_TRUE(first[1].endsWith(u"-9") && first[2].endsWith(u"-10")) << first[1] << " " << first[2];
    EXPECT_EQ(list->getBookLocationForLabel(second[0]), pathOf("Chem.BOK"));

    // The indexes are kept now, so the second search asks nothing.
    const auto again = runTestbankSearch(*criteria, *list);
    ASSERT_TRUE(again);
    // 3 + 1 + 1 hits, the same as before.
    EXPECT_EQ(again->size(), 5u);
}

TEST_F(TestbankSearchTest, ASavedSearchKeepsItsCriteriaAndResultsAndAsksForTestbanksThatHaveGone) {
    const auto labels = makeTestbank(pathOf("Bio.BOK"), "BIO", 3, {2, 3});
    criteria->setFileList({pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    user.expectAlert("requires indexing", "OK");
    const auto results = runTestbankSearch(*criteria, *list);
    ASSERT_TRUE(results);
    showSearchResults(*list, *results);
    const auto shown = shownGroups();
    ASSERT_TRUE(search->saveAs(pathOf("Photosynthesis.src"), true));
    // The three references are dropped so that the document is really closed and the next one has
    // to read the saved file.
    list = nullptr;
    criteria = nullptr;
    search = nullptr;
    // With the testbank gone, the results shown below can come only from the saved search.
    std::filesystem::remove(folder / "Bio.BOK");

    search = makeRef<MSearchDocument>(pathOf("Photosynthesis.src"));
    ASSERT_TRUE(search->openWorkingCopy() && search->openStore(true));
    list = search->getPickingList();
    criteria = search->getSearchOptions();
    EXPECT_EQ(criteria->getCriteria().keywordsIn(KeywordKind::Question), u"photosynthesis");
    EXPECT_EQ(criteria->getFileList(), std::vector<MString>{pathOf("Bio.BOK")});
    EXPECT_EQ(shownGroups(), shown);
    EXPECT_EQ(list->getBookLocationForLabel(labels[0]), pathOf("Bio.BOK"));

    // The missing testbank is asked for once.
    user.expectChooser("");
    checkLocations(*criteria, *list);
}

TEST_F(TestbankSearchTest, DecliningToIndexLeavesTheResults) {
    makeTestbank(pathOf("Bio.BOK"), "BIO", 2, {1});
    criteria->setFileList({pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    user.expectAlert("requires indexing", "Cancel");
    // Declining gives no result at all, which callers can tell from an empty one.
    EXPECT_FALSE(runTestbankSearch(*criteria, *list));
}

TEST_F(TestbankSearchTest, AWriteProtectedTestbankIsSearchedAndLeftAsItWas) {
    const auto labels = makeTestbank(pathOf("Bio.BOK"), "BIO", 3, {3});
    // Leaves read permission for the owner only, so the index cannot be stored in the file.
    std::filesystem::permissions(folder / "Bio.BOK", std::filesystem::perms::owner_read);
    const Bytes before = os::readFile(folder / "Bio.BOK");
    criteria->setFileList({pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    expectOnlyHit(labels[0]);
    EXPECT_EQ(os::readFile(folder / "Bio.BOK"), before);
}

TEST_F(TestbankSearchTest, ATestbankOpenForEditingIsSearchedWithoutWritingToItsFile) {
    const auto labels = makeTestbank(pathOf("Bio.BOK"), "BIO", 3, {3});
    const auto editing = makeRef<MBookDocument>(pathOf("Bio.BOK"));
    // The editor works on its own copy with the store open for writing, as it would during a
    // session.
    require(editing->openWorkingCopy() && editing->openStore(true));
    const Bytes before = os::readFile(folder / "Bio.BOK");
    criteria->setFileList({pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    expectOnlyHit(labels[0]);
    EXPECT_EQ(os::readFile(folder / "Bio.BOK"), before);
    EXPECT_TRUE(editing->save()); // Nobody else has changed the file.
}

TEST_F(TestbankSearchTest, AnOlderTestbankIsSearchedWithoutBeingConverted) {
    const auto labels = makeTestbank(pathOf("Bio.BOK"), "BIO", 2, {2});
    Bytes bytes = os::readFile(folder / "Bio.BOK");
    const std::uint32_t older = dbFileVersion(10);
    // The version is in the first four bytes, highest byte first: the shifts are 24, 16, 8 and 0.
    // Only these bytes change, so the bank merely claims to be older.
    for (int at = 0; at < 4; ++at) bytes[at] = static_cast<std::uint8_t>(older >> (24 - 8 * at));
    os::writeFile(folder / "Bio.BOK", bytes);
    criteria->setFileList({pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    expectOnlyHit(labels[0]);
    EXPECT_EQ(os::readFile(folder / "Bio.BOK"), bytes);
    // A backup file would be a trace of a conversion.
    EXPECT_FALSE(std::filesystem::exists(folder / "Bio.BAK"));
}

TEST_F(TestbankSearchTest, ATestbankChangedAfterItsIndexIsIndexedAgain) {
    test::TestBank bio{pathOf("Bio.BOK"), "BIO"};
    bio.chapter("Plants").section("Leaves");
    bio.add({.text = "Name a leaf."});
    const MString label = bio.add({.text = "Explain photosynthesis."})->getLabel();
    bio.close();
    criteria->setFileList({pathOf("Bio.BOK")});
    SearchCriteria values = criteria->getCriteria();
    values.keywordsIn(KeywordKind::Question) = "photosynthesis";
    criteria->setCriteria(values);
    // This search makes the index that the rest of the test lets go out of date.
    expectOnlyHit(label);

    bio.reopen();
    // The index was made before the change, and the store keeps times only to the second.
    const auto index = bio.document->getStore().findFirst<MKeywordIndex>();
    ASSERT_TRUE(index);
    // Moves the index far into the past, so that the changes below are later than it even when the
    // whole test runs within one second.
    index->setStamp(dateStampAt(kNoon));
    // Chapter 1, section 1, question 2: the one about photosynthesis.
    const auto question = bio.node(1, 1, 2)->getQuestion();
    question->getText()->setPlainText("What does chlorophyll do?");
    // Both the question and the book are marked as changed, so the book's date is now later than
    // the index.
    question->touchModificationDate();
    bio.book->touchModificationDate();
    bio.close();

    values.keywordsIn(KeywordKind::Question) = "chlorophyll";
    criteria->setCriteria(values);
    // The label is the same as before, since only the text was edited; the helper also expects the
    // indexing question a second time.
    expectOnlyHit(label);
    values.keywordsIn(KeywordKind::Question) = "photosynthesis";
    criteria->setCriteria(values);
    // The index is fresh again, so nothing is asked. The old word must be gone from it, which
    // gives a present but empty result.
    const auto results = runTestbankSearch(*criteria, *list);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->empty());
}

TEST_F(TestbankSearchTest, ADamagedTestbankIsPassedOverAndTheSearchGoesOn) {
    const auto labels = makeTestbank(pathOf("Bio.BOK"), "BIO", 2, {2});
    makeTestbank(pathOf("Chem.BOK"), "CHEM", 2, {1});
    const Bytes whole = os::readFile(folder / "Chem.BOK");
    // The first third of a sound testbank: it begins properly and then breaks off.
    os::writeFile(folder / "Cut.BOK", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3)));
    os::writeFile(folder / "Noise.BOK", Bytes(4096, 0x5A));
    // The damaged files come before the good one, so the hit in Bio.BOK proves that the search
    // went on past them.
    criteria->setFileList({pathOf("Noise.BOK"), pathOf("Cut.BOK"), pathOf("Bio.BOK")});
    askForHardEssaysOn("photosynthesis");
    expectOnlyHit(labels[0]);
}

TEST_F(TestbankSearchTest, SubFoldersAreSearchedOnlyWithTheirFlag) {
    std::filesystem::create_directories(folder / "Shelf/Term 2");
    makeTestbank(pathOf("Shelf/Term 2/Bio.BOK"), "BIO", 1, {1});
    // The link leads to the same folder a second time. The testbank must still be listed once,
    // under its real path.
    std::filesystem::create_directory_symlink(folder / "Shelf/Term 2", folder / "Shelf/Link");
    criteria->setFolderList({pathOf("Shelf")});
    EXPECT_TRUE(testbankPathsOf(*criteria).empty());

    criteria->setIncludeSubFolders(true);
    const std::vector<MString> expected{pathOf("Shelf/Term 2/Bio.BOK")};
    EXPECT_EQ(testbankPathsOf(*criteria), expected);
}

TEST_F(TestbankSearchTest, TheLimitStopsTheCollection) {
    makeTestbank(pathOf("Bio.BOK"), "BIO", 6, {1, 2, 3, 4, 5, 6});
    makeTestbank(pathOf("Chem.BOK"), "CHEM", 2, {1, 2});
    criteria->setFileList({pathOf("Bio.BOK"), pathOf("Chem.BOK")});
    criteria->setResultLimit(4);
    SearchCriteria values = criteria->getCriteria();
    // Only the difficulty is asked for, with no word, so no indexing question is expected. Bio.BOK
    // alone has six essays at 8, which is more than the limit of 4.
    values.difficulty = {5, Compare::Greater};
    criteria->setCriteria(values);

    user.expectAlert("More than 4 matches were found.");
    const auto results = runTestbankSearch(*criteria, *list);
    ASSERT_TRUE(results);
    // The hits up to the limit are kept and returned; reaching it is no failure.
    EXPECT_EQ(results->size(), 4u);
}

TEST_F(TestbankSearchTest, AMovedTestbankIsAskedForByNameAndACancelSkipsTheRest) {
    makeTestbank(pathOf("Bio.BOK"), "BIO", 1, {1});
    criteria->setFileList({pathOf("Gone/Bio.BOK"), pathOf("Gone/Chem.BOK")});
    // The first answer settles "Gone/Bio.BOK". The second offers Bio.BOK where Chem.BOK is wanted,
    // so an alert follows and the chooser comes again; its empty answer ends the asking.
    user.expectChooser(std::string{folder / "Bio.BOK"});
    user.expectChooser(std::string{folder / "Bio.BOK"});
    user.expectAlert("You have not selected \"Chem.BOK\".");
    user.expectChooser("");
    checkLocations(*criteria, *list);

    // The found testbank's path is replaced in the list, while the skipped one keeps its old path
    // and is remembered as skipped.
    const std::vector<MString> expected{pathOf("Bio.BOK"), pathOf("Gone/Chem.BOK")};
    EXPECT_EQ(criteria->getFileList(), expected);
    EXPECT_TRUE(list->isSkippedPath(pathOf("Gone/Chem.BOK")));
    checkLocations(*criteria, *list); // asks nothing more
}

TEST_F(TestbankSearchTest, FindRelatedListsTheCopiesOfAQuestionButNotAnotherOfTheSameDay) {
    test::TestBank bio{pathOf("Bio.BOK"), "BIO"};
    bio.chapter("Plants").section("Leaves");
    const auto original = bio.add({.text = "Explain photosynthesis."});
    // The two questions share a day but not a minute, so a match by day alone would wrongly list
    // both.
    original->getQuestion()->stampCreationDate(kNoon);
    const auto other = bio.add({.text = "Name a leaf."});
    other->getQuestion()->stampCreationDate(kNoon + kMinute);
    test::TestBank chem{pathOf("Chem.BOK"), "CHEM"};
    chem.chapter("Energy").section("Light");
    chem.add({.text = "A question of its own."});
    // The copy takes over the original's content; the question before it in the same section has
    // its own and must not be listed.
    chem.add({.text = "To be replaced."})->copyContentFrom(*original);
    const MString id = original->getLabel();
    ASSERT_NE(original->getQuestion()->getCreationDate(), other->getQuestion()->getCreationDate());
    bio.close();
    chem.close();
    criteria->setFileList({pathOf("Bio.BOK"), pathOf("Chem.BOK")});

    const auto related = findRelatedQuestions(*criteria, *list, id);
    ASSERT_TRUE(related);
    std::vector<MString> texts;
    for (const auto& node : *related) texts.push_back(node->getName());
    // One entry for the original in Bio.BOK and one for its copy in Chem.BOK, in the order of the
    // file list.
    const std::vector<MString> expected{"Leaves", "Light"};
    EXPECT_EQ(texts, expected);

    // No listed testbank has this abbreviation, so both alerts are expected in this order and
    // there is no result.
    user.expectAlert("Unable to locate source testbank for");
    user.expectAlert("Unable to locate original question.");
    EXPECT_FALSE(findRelatedQuestions(*criteria, *list, "NOSUCH 1.1-1"));
}

} // namespace
} // namespace quillet
