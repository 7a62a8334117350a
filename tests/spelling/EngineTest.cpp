/*
 * Drives the spelling engine through its free functions. Opening a dictionary yields an identifier
 * with a single bit set, and a mask of such bits tells a later call which dictionaries to use.
 * Functions answer with a return code, and spellGetError gives the reason for a failure. The
 * fixture owns one engine for each test.
 */
#include "spelling/SpellEngine.h"
#include "spelling/SpellEngineState.h"
#include "support/SpellingFixture.h"

#include <gtest/gtest.h>

namespace quillet::spelling {
namespace {

struct EngineTest : testing::Test {
    EngineTest() : engine(spellCreate()) {}
    ~EngineTest() override {
        // Closes whatever the test left open before the engine goes. The bit climbs from 1 to the
        // top of its 32 bits and is then shifted out to 0, which ends the loop; bits that no
        // dictionary holds are passed as well.
        for (std::uint32_t bit = 1; bit != 0; bit <<= 1) spellCloseDictionary(engine, bit);
        spellDestroy(engine);
    }

    std::uint32_t open(std::uint16_t type, std::uint32_t count = 100, const std::string* path = nullptr) {
        std::uint32_t identifier = 0;
        EXPECT_EQ(spellOpenDictionary(engine, identifier, type, count, path), 1) << type;
        return identifier;
    }
    std::uint32_t openLexicon(std::vector<std::string> words) {
        const std::string path = test::writeLexicon(folder / "lexicon", std::move(words));
        return open(kLexiconDictionary, 15, &path);
    }
    // Takes the word by value because the engine lowers it in place.
    int check(std::uint32_t mask, std::string word) {
        SpellCheckResult result;
        return spellCheckWord(engine, mask, 0, word, result);
    }

    const test::TempFolder folder;
    SpellEngine* engine;
};

TEST_F(EngineTest, IdentifiersAreTheLowestFreeBitAndThereIsOneDocumentDictionary) {
    EXPECT_EQ(open(kDocumentDictionary), 1u);
    EXPECT_EQ(open(kSkipDictionary), 2u);
    EXPECT_EQ(open(kSkipDictionary), 4u);
    // Asking again for the document dictionary gives back the one already open and uses up no bit.
    EXPECT_EQ(open(kDocumentDictionary), 1u);
    spellCloseDictionary(engine, 2);
    EXPECT_EQ(open(kSkipDictionary), 2u);
    // Closing a bit that is not in use changes nothing: 1, 2 and 4 are still taken, so 8 comes
    // next.
    spellCloseDictionary(engine, 64);
    EXPECT_EQ(open(kSkipDictionary), 8u);
}

TEST_F(EngineTest, ASkippedWordIsThenAnsweredByTheDocumentDictionaryAlone) {
    const std::uint32_t document = open(kDocumentDictionary);
    const std::uint32_t skip = open(kSkipDictionary);
    ASSERT_EQ(spellAddWord(engine, skip, "teh", "", ""), 1);
    EXPECT_EQ(check(document | skip, "teh"), 1);
    // The skip dictionary is left out of the mask and the word still passes, so the document
    // dictionary has it by now.
    EXPECT_EQ(check(document, "teh"), 1);
    EXPECT_EQ(check(document, "the"), 0);
}

TEST_F(EngineTest, FiguresPassTheLexiconAndTheWordIsLoweredInPlace) {
    const std::uint32_t lexicon = openLexicon({"hello"});
    EXPECT_EQ(check(lexicon, "1999"), 1);
    EXPECT_EQ(check(lexicon, "19a9"), 0);

    std::string word = "Hello";
    SpellCheckResult result;
    EXPECT_EQ(spellCheckWord(engine, lexicon, 0, word, result), 1);
    EXPECT_EQ(word, "hello");
    EXPECT_EQ(result.caseClass, kCaseCapitalised);
    EXPECT_EQ(result.repeated, 0);
    word = "HELLO";
    spellCheckWord(engine, lexicon, 0, word, result);
    // HELLO after Hello counts as a repeat, since the words are compared once lowered.
    EXPECT_EQ(result.repeated, 1);
    EXPECT_EQ(result.caseClass, kCaseUpper);
}

TEST_F(EngineTest, TheLexiconTakesNoWordsAndADeadContextTouchesNothing) {
    const std::uint32_t lexicon = openLexicon({"hello"});
    EXPECT_EQ(spellAddWord(engine, lexicon, "new", "", ""), kSpellWrongType);
    EXPECT_EQ(spellGetError(), kSpellWrongType);

    SpellEngine dead;
    dead.tag = 0;
    std::string word = "word";
    SpellCheckResult result;
    std::uint32_t identifier = 0;
    EXPECT_EQ(spellCheckWord(&dead, 1, 0, word, result), kSpellBadContext);
    EXPECT_EQ(spellOpenDictionary(&dead, identifier, kSkipDictionary, 10, nullptr), 0);
    EXPECT_EQ(spellGetError(), kSpellBadContext);
    EXPECT_EQ(spellMatchFirst(&dead, 1, kLexiconDictionary, word, nullptr), kSpellBadContext);
    // This engine lives on the stack, so spellDestroy must turn it away by its tag and not free
    // it.
    spellDestroy(&dead);
    EXPECT_EQ(spellGetError(), kSpellBadContextOnDestroy);
}

TEST_F(EngineTest, AWrongLexiconIsNotOpenedAndTheListStaysAsItWas) {
    const std::uint32_t skip = open(kSkipDictionary);
    os::writeFile(folder / "not", asBytes(std::string(4096, 'x')));
    const std::string path = folder / "not";
    // Starts at a value that is no answer, so that the 0 below shows the failed call has reset it.
    std::uint32_t identifier = 99;
    EXPECT_EQ(spellOpenDictionary(engine, identifier, kLexiconDictionary, 15, &path), 0);
    EXPECT_EQ(spellGetError(), kSpellWrongKind);
    EXPECT_EQ(identifier, 0u);
    EXPECT_EQ(engine->dictionaries.size(), 1u);
    EXPECT_EQ(open(kSkipDictionary), skip << 1);
}

TEST_F(EngineTest, CompletionsComeInLexiconOrderAndStopAfterThePrefix) {
    const std::uint32_t lexicon = openLexicon({"coal", "col", "colon", "colour", "colt", "coma", "bee"});
    std::vector<std::string> found;
    // A match overwrites the buffer with the word it found, so the loop puts the pattern back
    // before asking for the next one.
    std::string buffer = "col*";
    for (int result = spellMatchFirst(engine, lexicon, kLexiconDictionary, buffer, nullptr); result == 1;
         result = spellMatchNext(engine, lexicon, kLexiconDictionary, buffer = "col*", nullptr))
        found.push_back(buffer);
    EXPECT_EQ(found, (std::vector<std::string>{"col", "colon", "colour", "colt"}));
    // The star works at the end of a pattern: "*ol" finds nothing although "col" is listed, and
    // that is no error.
    buffer = "*ol";
    EXPECT_EQ(spellMatchFirst(engine, lexicon, kLexiconDictionary, buffer, nullptr), 0);
}

} // namespace
} // namespace quillet::spelling
