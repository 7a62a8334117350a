/*
 * Tests the small dictionaries that hold words in memory, two of which also keep them in a text
 * file. Opening creates or verifies the file's header line, adding appends to the file at once,
 * and a second opening shows what really reached it. Failing writes and a full disk are simulated
 * to show that a lost word or entry does not spoil the ones added after it. The last tests need no
 * failures: they look at a dictionary filled to its limit and at one that keeps a single word.
 */
#include "platform/os/FileSystem.h"
#include "spelling/SpellError.h"
#include "spelling/SuggestionDictionary.h"
#include "spelling/WordDictionaries.h"
#include "support/FailingDisk.h"
#include "support/SmallDisk.h"
#include "support/SpellingFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace quillet::spelling {
namespace {

// Returns the file's exact bytes, line ends included. The copy is made while the result of
// readFile() still exists.
std::string contentsOf(const std::string& path) {
    return std::string{asText(os::readFile(path))};
}

// The path is built from the folder, so the folder must stay declared first.
struct UserDictionaryTest : testing::Test {
    const test::TempFolder folder;
    const std::string path = folder / "userdict";
};

TEST_F(UserDictionaryTest, AMissingOrEmptyFileStartsWithItsHeader) {
    {
        const UserDictionary dictionary{1000, path};
        EXPECT_TRUE(dictionary.isValid());
    }
    EXPECT_EQ(contentsOf(path), "#UserDictionary\n");
    os::writeFile(path, {});
    const UserDictionary again{1000, path};
    EXPECT_TRUE(again.isValid());
    // Read while the dictionary is still open: the constructor itself writes the header, not the
    // closing.
    EXPECT_EQ(contentsOf(path), "#UserDictionary\n");
}

TEST_F(UserDictionaryTest, AFileOfAnotherKindIsRefusedAndKept) {
    os::writeFile(path, asBytes("colour\nflavour\n"));
    // The error state outlasts the call that set it, so it is cleared first; what is read below
    // then comes from this opening.
    spellClearError();
    UserDictionary dictionary{1000, path};
    EXPECT_FALSE(dictionary.isValid());
    EXPECT_EQ(spellErrorState(), kSpellWrongKind);
    // A refused dictionary answers with an error code and not with 0, which would mean that the
    // word is unknown.
    EXPECT_EQ(dictionary.lookup("colour"), kSpellNotValid);
    EXPECT_EQ(contentsOf(path), "colour\nflavour\n");
}

TEST_F(UserDictionaryTest, LearnedWordsAreWrittenAtOnceAndKnownOnTheNextOpening) {
    {
        UserDictionary dictionary{1000, path};
        EXPECT_EQ(dictionary.add("quillet"), 1);
        // A word added twice is accepted twice and stands twice in the file; duplicates are not
        // filtered out.
        EXPECT_EQ(dictionary.add("quillet"), 1);
        EXPECT_EQ(contentsOf(path), "#UserDictionary\nquillet\nquillet\n");
    }
    // Carriage returns are not part of a word, and a tab separates words just as a line end does,
    // so the last line holds two of them.
    os::writeFile(path, asBytes("#UserDictionary\r\nquillet\r\nword\tcomment\n"));
    UserDictionary reopened{1000, path};
    EXPECT_EQ(reopened.lookup("quillet"), 1);
    EXPECT_EQ(reopened.lookup("word"), 1);
    EXPECT_EQ(reopened.lookup("comment"), 1);
    EXPECT_EQ(reopened.lookup("other"), 0);
}

TEST_F(UserDictionaryTest, AWordThatCannotBeWrittenIsKnownForNowAndTheFailureIsAnswered) {
    UserDictionary dictionary{1000, path};
    // Set up after the dictionary is open, so the header is already written and the first write to
    // fail is the one for the learned word.
    test::FailingDisk disk{test::fillDiskAtWrite(1)};
    EXPECT_EQ(dictionary.add("quillet"), kSpellWriteFailed);
    EXPECT_EQ(dictionary.lookup("quillet"), 1);
}

// A real disk takes what still fits of a write before it fails: the word that did not fit leaves nothing that the
// next one would run into.
TEST(UserDictionaryOnASmallDiskTest, AWordThatFillsTheDiskLeavesTheNextWordsWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system to fill takes root";
    const test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "this system mounts no small file system: " << disk.whyNot();
    const std::string path = disk.path() + "/userdict";
    // The file ends a few bytes short of the block it takes, so that part of the next word still fits.
    constexpr std::size_t kBlock = 4096, kRoom = 5;
    const std::string header = "#UserDictionary\n";
    // The header takes 16 bytes, so 4074 letters and a line end bring the file to 4091 bytes, 5
    // short of the block.
    os::writeFile(path, asBytes(header + std::string(kBlock - kRoom - header.size() - 1, 'a') + "\n"));
    {
        UserDictionary dictionary{1000, path};
        // With the rest of the disk taken, the file can grow only by the 5 bytes left in its own
        // block. "photosynthesis" does not fit in them.
        disk.fill();
        EXPECT_EQ(dictionary.add("photosynthesis"), kSpellWriteFailed);
        // The part that did fit has been cut off again, so the file is back at 4091 bytes.
        EXPECT_EQ(os::readFile(path).size(), kBlock - kRoom);
        disk.empty();
        EXPECT_EQ(dictionary.add("cell"), 1);
    }
    UserDictionary reopened{1000, path};
    EXPECT_EQ(reopened.lookup("cell"), 1);
    const std::string contents = contentsOf(path);
    // The last 8 bytes are the end of the long word, its line end and the whole of "cell". The
    // minimum keeps the subtraction from wrapping round if the file is shorter than that.
    EXPECT_EQ(contents.substr(contents.size() - std::min<std::size_t>(contents.size(), 8)), "aa\ncell\n");
}

TEST(SuggestionDictionaryTest, EntriesAreReadInOrderAndAddedOnesWritten) {
    const test::TempFolder folder;
    const std::string path = folder / "sugdict";
    // After the header an entry takes three lines: the word, its first suggestion and its second.
    os::writeFile(path, asBytes("SugDict\nteh\nthe\ntea\n"));
    {
        SuggestionDictionary dictionary{100, &path};
        EXPECT_EQ(dictionary.lookup("teh"), 1);
        const auto* entry = dictionary.findEntry("teh");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->second, "tea");
        EXPECT_EQ(dictionary.addEntry("teh", "ten", ""), 1);
        // The search goes on from the entry findEntry() stopped at and reaches the one added
        // since. Entries for the same word stand side by side and do not replace each other.
        EXPECT_EQ(dictionary.findNextEntry("teh")->first, "ten");
    }
    // An empty second suggestion is still written as an empty line; without it the next entry
    // would be read one line out of step.
    EXPECT_EQ(contentsOf(path), "SugDict\nteh\nthe\ntea\nteh\nten\n\n");
    os::writeFile(path, asBytes("teh\nthe\n"));
    spellClearError();
    const SuggestionDictionary refused{100, &path};
    EXPECT_EQ(spellErrorState(), kSpellWrongKind);
    EXPECT_EQ(contentsOf(path), "teh\nthe\n");
}

TEST(SuggestionDictionaryTest, AnEntryThatCannotBeWrittenLeavesTheLaterOnesPairedAsTheyWereAdded) {
    const test::TempFolder folder;
    const std::string path = folder / "sugdict";
    // Lets the first write fail, then the second and so on, each round starting with a file that
    // holds the header alone. The loop ends with the first n at which addEntry() gets by without a
    // failure, so each write it makes has had its turn.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        os::writeFile(path, asBytes("SugDict\n"));
        bool failed = false;
        {
            test::FailingDisk disk;
            SuggestionDictionary dictionary{100, &path};
            // Armed only once the dictionary is open, so that n counts the writes of addEntry()
            // alone.
            disk.arm(test::fillDiskAtWrite(n));
            const int added = dictionary.addEntry("teh", "the", "tea");
            failed = disk.failed();
            EXPECT_EQ(added == 1, !failed);
            // Called without a failure to arrange, this lets writes succeed again for the second
            // entry.
            disk.arm();
            EXPECT_EQ(dictionary.addEntry("adn", "and", ""), 1);
        }
        SuggestionDictionary reopened{100, &path};
        // Lines left over from the failed entry would shift the groups of three, and "adn" would
        // then be missing or paired with the wrong word.
        const auto* entry = reopened.findEntry("adn");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->first, "and");
        if (!failed) break;
    }
}

// Both dictionaries are filled to their limit of 1000. The test counts on manyWords() giving no
// word that is another one with its first letter moved up.
TEST(SmallDictionaryTest, AFullDictionaryKnowsOnlyItsOwnWords) {
    const test::TempFolder folder;
    UserDictionary user{1000, folder / "userdict"};
    SkipDictionary skip{1000};
    const std::vector<std::string> words = test::manyWords(1000);
    for (const std::string& word : words) {
        ASSERT_EQ(user.add(word), 1);
        skip.add(word);
    }
    std::vector<std::string> taken;
    for (SpellDictionary* dictionary : std::initializer_list<SpellDictionary*>{&user, &skip}) {
        for (const std::string& word : words) {
            ASSERT_EQ(dictionary->lookup(word), 1) << word;
            // One letter up the alphabet, the word shares all its filter's bits but one with the word it came from.
            std::string moved = word;
            ++moved[0];
            if (dictionary->lookup(moved) != 0) taken.push_back(moved);
        }
    }
    // The message is put together only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(taken.empty()) << taken.size() << " taken, such as " << taken.front();
}

// A limit of 1000 makes no difference here: adding "second" drops "first".
TEST(SmallDictionaryTest, TheDocumentDictionaryHoldsOnlyTheLastWord) {
    DocumentDictionary document{1000};
    document.add("first");
    document.add("second");
    EXPECT_EQ(document.lookup("second"), 1);
    EXPECT_EQ(document.lookup("first"), 0);
}

} // namespace
} // namespace quillet::spelling
