/*
 * Writes lexicon files with LexiconWriter, reads them back through LexiconDictionary and compares
 * words, order and block reads with what went in. A dictionary keeps a place in the list, which
 * seek sets, currentWord reads and nextWord moves on, while lookup is asked whether a word is
 * listed. Damaged files are sound ones with some bytes changed. Their errors land in a state
 * outside the dictionary, so tests clear it before the step whose error they check. The last test
 * reads plain fields through SpellFile.
 */
#include "platform/os/FileSystem.h"
#include "spelling/CharTable.h"
#include "spelling/SpellError.h"
#include "spelling/SpellFile.h"
#include "spelling/lexicon/LexiconDictionary.h"
#include "spelling/lexicon/LexiconFormat.h"
#include "support/SpellingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillet::spelling {
namespace {

using lexicon::LexiconWriter;

struct LexiconTest : testing::Test {
    std::string lexiconOf(std::vector<std::string> words) {
        return test::writeLexicon(folder / "lexicon", std::move(words));
    }

    /// Every word from the first, by seeking the first and walking on.
    static std::vector<std::string> walk(LexiconDictionary& lexicon, const std::string& first) {
        std::vector<std::string> words;
        // The first word must be listed, or the walk would begin at some other place. It is taken
        // from currentWord, because nextWord already yields the one after it.
        EXPECT_EQ(lexicon.seek(first), 1);
        words.push_back(lexicon.currentWord());
        std::string word;
        while (lexicon.nextWord(word) == 1) words.push_back(word);
        return words;
    }

    const test::TempFolder folder;
};

TEST_F(LexiconTest, EveryWordComesBackInCollationOrderAcrossBlocks) {
    std::vector<std::string> words = test::manyWords(6000);
    // Cases that strain the order: words that differ in case alone, a word that is the beginning
    // of another, and one that starts with an apostrophe.
    words.insert(words.end(), {"Abc", "abc", "ab", "\xD5tis", "'tis", "zebra", "w1000000"});
    const LexiconWriter writer{words};
    // With fewer blocks the walk would hardly test the step from one block to the next.
    ASSERT_GT(writer.blockCount(), 3u);
    os::writeFile(folder / "lexicon", writer.bytes());

    LexiconDictionary lexicon{15, folder / "lexicon"};
    ASSERT_TRUE(lexicon.isOpen());
    std::vector<std::string> expected = words;
    // Sorted by the same table as the lexicon, since byte order differs: it would put Abc before
    // ab and so apart from abc.
    std::ranges::sort(expected,
                      [](const std::string& a, const std::string& b) { return CharTable::shared().compare(a, b) < 0; });
    EXPECT_EQ(walk(lexicon, expected.front()), expected);
    // The last word of the last block is followed by the end, again and again, and that is no error.
    std::string word;
    EXPECT_EQ(lexicon.nextWord(word), kSpellScanner);
    EXPECT_EQ(lexicon.nextWord(word), kSpellScanner);
    EXPECT_EQ(spellErrorState(), kSpellOk);
}

TEST_F(LexiconTest, SeekFindsWordsAndStandsBeforeTheNextOneWhenAWordIsMissing) {
    LexiconDictionary lexicon{15, lexiconOf(test::manyWords(3000))};
    const std::vector<std::string> words = test::manyWords(3000);
    for (const std::string& word : {words[0], words[1234], words[2999]}) EXPECT_EQ(lexicon.seek(word), 1) << word;
    // A miss still moves the place: the next listed word after w100001 is w100007b, and that is
    // where the dictionary stands.
    EXPECT_EQ(lexicon.seek("w100001"), 0);
    EXPECT_EQ(lexicon.currentWord(), "w100007b");
    // Before the first word of the first block: searched there, not found.
    EXPECT_EQ(lexicon.seek("a"), 0);
    EXPECT_EQ(lexicon.currentWord(), words[0]);
    // The beginning of listed words is not itself a word.
    EXPECT_EQ(lexicon.lookup("w1000"), 0);
    EXPECT_EQ(lexicon.lookup(words[2000]), 1);
}

TEST_F(LexiconTest, SeekStandsAtTheWordItFindsInAnyOrder) {
    std::vector<std::string> words = test::manyWords(6000);
    const CharTable& table = CharTable::shared();
    // Both lower_bound and the step to at + 1 below need the list in the lexicon's own order.
    std::ranges::sort(words, [&](const std::string& a, const std::string& b) { return table.compare(a, b) < 0; });
    // Two blocks at a time, so that the blocks far away are read again and again.
    LexiconDictionary lexicon{2, lexiconOf(words)};
    // Words and the gaps between them, each after a walk on from its neighbour, back to it, ahead in its block, or
    // from far away.
    std::vector<std::string> probes;
    for (std::size_t i = 0; i + 2 < words.size(); i += 7) {
        // Every probe ends with nextWord, so the place is one word past the last one sought.
        // Seeking i + 1 twice therefore means stepping back to it, then i lies further back, i + 2
        // ahead, and the mirrored index usually in a far block. The loop's bound keeps i + 2
        // inside the list.
        for (const std::size_t at : {i, i + 1, i + 1, i, i + 2, words.size() - 1 - i}) probes.push_back(words[at]);
        probes.push_back(words[i] + "0");
    }
    for (const std::string& probe : probes) {
        // Gives the probe itself if it is listed, otherwise the first word that should follow it.
        const auto at = std::ranges::lower_bound(
            words, probe, [&](const std::string& a, const std::string& b) { return table.compare(a, b) < 0; });
        const bool listed = at != words.end() && *at == probe;
        ASSERT_EQ(lexicon.seek(probe), listed ? 1 : 0) << probe;
        const std::string current = lexicon.currentWord();
        std::string after;
        // At the end of the list nothing follows, and the empty string then matches what is
        // expected after the last word.
        if (lexicon.nextWord(after) != 1) after.clear();
        if (listed) {
            EXPECT_EQ(current, probe);
            EXPECT_EQ(after, at + 1 == words.end() ? "" : *(at + 1)) << probe;
        } else if (at != words.end()) {
            // The walk stands at the next word, or at the end of the block before it.
            EXPECT_TRUE(current == *at || after == *at) << probe;
        }
    }
}

TEST_F(LexiconTest, AWordIsPresentOnlyWhenTheListSpellsIt) {
    // Words one to three letters up the alphabet from a listed word share most of the filter's bits with it.
    const std::vector<std::string> words = test::manyWords(3000);
    LexiconDictionary lexicon{15, lexiconOf(words)};
    std::vector<std::string> taken;
    for (const std::string& word : words) {
        ASSERT_EQ(lexicon.lookup(word), 1) << word;
        for (const char shift : {1, 2, 3}) {
            std::string moved = word;
            // The word w100007b is tried as x100007b, y100007b and z100007b. An answer other than
            // 0 is collected, so a read error counts against the lexicon as well.
            moved[0] = static_cast<char>(moved[0] + shift);
            if (lexicon.lookup(moved) != 0) taken.push_back(moved);
        }
    }
    // The message is built on failure only, when the list has at least one entry, so front() is
    // never called on an empty one.
    EXPECT_TRUE(taken.empty()) << taken.size() << " taken, such as " << taken.front();
}

TEST_F(LexiconTest, LongSharedBeginningsAndRareCharactersSurvive) {
    // The first two words share nineteen letters and differ in the twentieth; the shared part
    // alone must not be found. The 39 letters of the last word are the most that fit, as the next
    // test drops a word of 40.
    const std::vector<std::string> words = {"abcdefghijklmnopqrst", "abcdefghijklmnopqrsu",
                                            "abcdefghijklmnopqz",   "na\x96ve",
                                            "\xBF\xCF\xD0",         std::string(39, 'x')};
    LexiconDictionary lexicon{15, lexiconOf(words)};
    for (const std::string& word : words) EXPECT_EQ(lexicon.seek(word), 1) << word;
    EXPECT_EQ(lexicon.seek("abcdefghijklmnopqrs"), 0);
}

TEST_F(LexiconTest, WordsLongerThanALexiconHoldsAndRepeatsAreLeftOut) {
    const LexiconWriter writer{{"same", "same", std::string(40, 'y'), "other"}};
    // The word of 40 letters is gone, the repeat is merged and the rest is sorted.
    EXPECT_EQ(writer.words(), (std::vector<std::string>{"other", "same"}));
}

TEST_F(LexiconTest, TheBuilderLowersConvertsAndMarksEnglish) {
    const auto words = lexicon::prepareWordList({"Caf\xC3\xA9", "Alice's", "\xE6\x97\xA5"});
    // The accented form comes first, in one byte per letter, and its plain form right after it.
    // Alice's is lowered, the third entry has no form in this character set and yields nothing,
    // and the marker goes last, in capitals that no lowered word can have.
    EXPECT_EQ(words, (std::vector<std::string>{"caf\x8E", "cafe", "alice's", "ENGLISH"}));
}

TEST_F(LexiconTest, AWordWithAccentsIsListedWithoutThemToo) {
    // The expected list leaves out the English marker, which the loop below adds to every case.
    struct Spelling {
        const char* utf8;
        std::vector<std::string> listed;
    };
    const Spelling spellings[] = {
        {"clich\xC3\xA9", {"clich\x8E", "cliche"}},
        {"jalape\xC3\xB1o", {"jalape\x96o", "jalapeno"}},
        {"Bront\xC3\xAB", {"bront\x91", "bronte"}},
        {"\xC3\x85ngstr\xC3\xB6m", {"\x8Cngstr\x9Am", "angstrom"}},
        {"fa\xC3\xA7"
         "ade",
         {"fa\x8D"
          "ade",
          "facade"}},
        {"na\xC3\xAFvet\xC3\xA9", {"na\x95vet\x8E", "naivete"}},
        // Letters of their own, not accented ones, stay as they are.
        {"\xC3\x86sop", {"\xBEsop"}},
        {"\xC3\x98rsted", {"\xBFrsted"}},
        {"plain", {"plain"}},
    };
    for (const Spelling& spelling : spellings) {
        std::vector<std::string> expected = spelling.listed;
        expected.emplace_back(lexicon::kEnglishMarker);
        EXPECT_EQ(lexicon::prepareWordList({spelling.utf8}), expected) << spelling.utf8;
    }
}

TEST_F(LexiconTest, AnEvictedBlockIsReadAgain) {
    const std::vector<std::string> words = test::manyWords(6000);
    // Room for a single block, so that reading a second one pushes out the first.
    LexiconDictionary lexicon{1, lexiconOf(words)};
    ASSERT_EQ(lexicon.seek(words.front()), 1);
    EXPECT_EQ(lexicon.blockReads(), 1u);
    std::string word;
    // Walks until the second block has been read. The test on nextWord ends the loop too if the
    // list runs out first.
    while (lexicon.blockReads() == 1 && lexicon.nextWord(word) == 1) {
    }
    EXPECT_EQ(lexicon.blockReads(), 2u);
    // Going back to the first word costs a third read, as its block is no longer held.
    ASSERT_EQ(lexicon.seek(words.front()), 1);
    EXPECT_EQ(lexicon.blockReads(), 3u);
    // Within the block it holds, nothing more is read.
    ASSERT_EQ(lexicon.seek(words[1]), 1);
    EXPECT_EQ(lexicon.blockReads(), 3u);
}

TEST_F(LexiconTest, ALookUpReadsAtMostOneBlock) {
    const std::vector<std::string> words = test::manyWords(6000);
    LexiconDictionary lexicon{1, lexiconOf(words)};
    // Checks the answer and returns the reads that this one look-up caused, as the difference of
    // the running counter.
    const auto readsFor = [&](const std::string& word, int expected) {
        const std::uint64_t before = lexicon.blockReads();
        EXPECT_EQ(lexicon.lookup(word), expected) << word;
        return lexicon.blockReads() - before;
    };
    for (const std::string missing : {"w1000", "w2", "zz", "w135000q"}) EXPECT_LE(readsFor(missing, 0), 1u);
    // Jumps from the end to the start and then to the middle, so that the single block held is
    // seldom the right one. The limit is one read and not exactly one, because a word in the block
    // held needs none.
    for (const std::size_t at : {5999, 0, 3000, 3001, 2999}) EXPECT_LE(readsFor(words[at], 1), 1u);
}

// A single byte to overwrite in a sound file, and the error that opening it must then leave.
struct Damage {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
    std::int16_t error;
};

TEST_F(LexiconTest, ADamagedLexiconIsRefusedWithItsReason) {
    const Bytes sound = LexiconWriter{test::manyWords(3000)}.bytes();
    // Sizes are stored low byte first, so byte 3 of the index size is its highest: 0x7F there
    // claims at least 0x7F000000 bytes, over two thousand million, far more than the file has.
    const Damage damages[] = {
        {"first magic", lexicon::kFieldMagic1, 0x00, kSpellWrongKind},
        {"second magic", lexicon::kFieldMagic2 + 1, 0x00, kSpellWrongKind},
        {"filter past the end", lexicon::kFieldFilterSize + 3, 0x7F, kSpellReadFailed},
        {"index past the end", lexicon::kFieldIndexSize + 3, 0x7F, kSpellReadFailed},
        {"more blocks than the file", lexicon::kFieldBlockCount + 2, 0x10, kSpellReadFailed},
    };
    for (const Damage& damage : damages) {
        // Starts from the sound bytes each time, so that one damage is tested without those before
        // it.
        Bytes bytes = sound;
        bytes[damage.offset] = damage.value;
        os::writeFile(folder / "damaged", bytes);
        // Without this the error of the previous round could pass for this one.
        spellClearError();
        const LexiconDictionary lexicon{15, folder / "damaged"};
        EXPECT_FALSE(lexicon.isOpen()) << damage.what;
        EXPECT_EQ(spellErrorState(), damage.error) << damage.what;
    }
    spellClearError();
    const LexiconDictionary missing{15, folder / "none"};
    EXPECT_EQ(spellErrorState(), kSpellCannotOpen);
}

TEST_F(LexiconTest, ADamagedBlockIsAReadErrorAndNeverAWord) {
    Bytes bytes = LexiconWriter{test::manyWords(3000)}.bytes();
    // Puts the offset together from its three low bytes, lowest first: 0x00, 0x08, 0x00 would give
    // 8 << 8 = 2048.
    const auto firstBlock = bytes[lexicon::kFieldFirstBlock] | (bytes[lexicon::kFieldFirstBlock + 1] << 8) |
                            (bytes[lexicon::kFieldFirstBlock + 2] << 16);
    // Escapes without end overrun the decode table.
    std::fill(bytes.begin() + firstBlock + 1, bytes.begin() + firstBlock + 200, std::uint8_t{0x11});
    os::writeFile(folder / "damaged", bytes);
    LexiconDictionary lexicon{15, folder / "damaged"};
    // Opening does not notice damage inside a block; the look-up that reads the block does.
    ASSERT_TRUE(lexicon.isOpen());
    spellClearError();
    // The answer must be the error and not 0, which would mean that the word is merely not listed.
    EXPECT_EQ(lexicon.lookup("w100000"), kSpellReadFailed);
    EXPECT_EQ(spellErrorState(), kSpellReadFailed);
}

TEST_F(LexiconTest, ADamagedIndexEndsTheSoundAlikeWalkInsteadOfCirclingForever) {
    std::vector<std::string> words{"ENGLISH", "phone"};
    // Digits sort before letters, so ph100000 and its followers fill the blocks ahead and leave
    // "phone" in the last one.
    for (int i = 0; i < 3000; ++i) words.push_back("ph" + std::to_string(100000 + i));
    Bytes bytes = LexiconWriter{words}.bytes();
    const auto field = [&](std::size_t at) {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24);
    };
    // The index claims that the last block, the one that holds "phone", begins after it: a seek for "phone" stops at
    // the end of the block before, and the walk on from there comes back to "phone".
    const auto indexEnd = bytes.begin() + field(lexicon::kFieldIndexOffset) + field(lexicon::kFieldIndexSize);
    // Searches backwards from just before the index's final byte for the nearest 0, which closes
    // the entry before the last. base() then points one past it, at the first letter of the last
    // entry.
    auto last = std::find(std::make_reverse_iterator(indexEnd - 1), bytes.rend(), std::uint8_t{0}).base();
    // Confirms that the entry was found before it is changed. Turning "ph" into "pi" makes the
    // entry sort after "phone".
    ASSERT_EQ(*last, 'p');
    ASSERT_EQ(*(last + 1), 'h');
    *(last + 1) = 'i';
    os::writeFile(folder / "damaged", bytes);
    LexiconDictionary lexicon{15, folder / "damaged"};
    ASSERT_TRUE(lexicon.isOpen());

    std::string found;
    ASSERT_EQ(lexicon.phoneticFirst("fone", found, nullptr), 1);
    EXPECT_EQ(found, "phone");
    // The walk has come round to "phone" once more and must end with no match, not report the same
    // word again.
    EXPECT_EQ(lexicon.phoneticNext("fone", found, nullptr), 0);
}

TEST(SpellFileTest, AFieldEndsAtTheFirstControlCharacter) {
    const test::TempFolder folder;
    os::writeFile(folder / "fields", asBytes("a\tb\nc\r\nlast"));
    SpellFile file{folder / "fields"};
    ASSERT_TRUE(file.open(SpellFile::Mode::Read));
    std::vector<std::string> fields;
    while (auto field = file.readField()) fields.push_back(*field);
    // The pair \r\n ends one field and not two, or an empty one would stand between "c" and
    // "last". The last field needs no control character, as the end of the file closes it.
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b", "c", "last"}));
    // The loop stops when a read finds nothing left, and that leaves the read error set.
    EXPECT_EQ(spellErrorState(), kSpellReadFailed);
}

} // namespace
} // namespace quillet::spelling
