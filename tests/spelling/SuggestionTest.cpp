/*
 * Checks which words the engine offers for a misspelling and which spellings count as sounding
 * alike. The engine tests write a tiny lexicon, open it beside an empty user dictionary and
 * collect the suggestions one by one, so the few words given decide what can be found. The
 * phonetic tests need no engine: buildKey() takes in one word, and compare() then holds a
 * candidate against it.
 */
#include "spelling/PhoneticScanner.h"
#include "spelling/SpellEngine.h"
#include "support/SpellingFixture.h"

#include <gtest/gtest.h>

namespace quillet::spelling {
namespace {

/// An engine with an empty user dictionary and a lexicon of the given words, as the program opens them.
struct SuggestionTest : testing::Test {
    // Has to run before suggestions(), because it fills in the two dictionary handles. The words
    // may come in any order. A failed ASSERT leaves only this helper, and the test goes on.
    void useLexicon(std::vector<std::string> words) {
        const std::string lexicon = test::writeLexicon(folder / "lexicon", std::move(words));
        const std::string user = folder / "user";
        ASSERT_EQ(spellOpenDictionary(engine, lexicon_, kLexiconDictionary, 15, &lexicon), 1);
        ASSERT_EQ(spellOpenDictionary(engine, user_, kUserDictionary, 1000, &user), 1);
    }
    // The dictionaries are closed while their engine still exists. The folder is a member, so it
    // is destroyed only after this body has run.
    ~SuggestionTest() override {
        spellCloseDictionary(engine, lexicon_);
        spellCloseDictionary(engine, user_);
        spellDestroy(engine);
    }

    // Collects suggestions in the order the engine offers them. The word must be missing from both
    // dictionaries, which the check for 0 makes sure of. It gets a copy, so the suggestion calls
    // receive the word as the test wrote it.
    std::vector<std::string> suggestions(std::string word) {
        SpellCheckResult result;
        std::string checked = word;
        EXPECT_EQ(spellCheckWord(engine, lexicon_ | user_, 0, checked, result), 0) << word;
        std::vector<std::string> found;
        std::string suggestion, second;
        std::uint16_t automatic = 0;
        const std::uint16_t types = kUserDictionary | kLexiconDictionary;
        // The first call starts the search and the later ones continue it with the same arguments.
        // A result other than 1 ends it, and the limit of 20 keeps a search that does not end from
        // hanging the test.
        for (int more =
                 spellSuggestFirst(engine, lexicon_ | user_, types, word, suggestion, second, automatic, nullptr);
             more == 1 && found.size() < 20;
             more = spellSuggestNext(engine, lexicon_ | user_, types, word, suggestion, second, automatic, nullptr))
            found.push_back(suggestion);
        return found;
    }

    const test::TempFolder folder;
    SpellEngine* engine = spellCreate();
    std::uint32_t lexicon_ = 0;
    std::uint32_t user_ = 0;
};

TEST_F(SuggestionTest, EachStageFindsItsKindOfSlip) {
    useLexicon({"the", "accommodate", "a", "test", "tests", "attest", "ate", "tea", "ten"});
    // Two swapped letters.
    EXPECT_EQ(suggestions("teh").front(), "the");
    // A doubled letter written once. The whole list is compared, so nothing else may be offered.
    EXPECT_EQ(suggestions("acommodate"), (std::vector<std::string>{"accommodate"}));
    const auto split = suggestions("atest");
    ASSERT_FALSE(split.empty());
    // Splitting "atest" in two gives "a test", which is offered after the single words; "attest",
    // one letter longer, comes first.
    EXPECT_EQ(split.back(), "a test");
    EXPECT_EQ(split.front(), "attest");
    EXPECT_TRUE(suggestions("x").empty());
}

TEST_F(SuggestionTest, ACandidateThatTwoStagesFindIsOfferedOnce) {
    // "bat" without its second letter (stage 2) and without its first (stage 16) is both times "at".
    useLexicon({"at"});
    // Dropping either "a" of "aat" leaves "at"; a repeated offer would make the list two long.
    EXPECT_EQ(suggestions("aat"), (std::vector<std::string>{"at"}));
}

TEST_F(SuggestionTest, WordsThatSoundAlikeNeedTheEnglishMarker) {
    // The marker is an ordinary entry, "ENGLISH", in the lexicon. The next test leaves out just
    // that entry and no longer gets "phone" for "fone".
    useLexicon({"phone", "photo", "fine", "ENGLISH"});
    const auto withMarker = suggestions("fone");
    EXPECT_NE(std::ranges::find(withMarker, "phone"), withMarker.end());
}

TEST_F(SuggestionTest, WithoutTheEnglishMarkerNothingSoundsAlike) {
    useLexicon({"phone", "photo", "fine"});
    const auto without = suggestions("fone");
    EXPECT_EQ(std::ranges::find(without, "phone"), without.end());
}

TEST(PhoneticTest, SpellingsThatSoundTheSame) {
    const std::tuple<const char*, const char*, bool> pairs[] = {
        {"phone", "fone", true},      {"fone", "phone", true},        {"cat", "kat", true},
        {"receive", "recieve", true}, {"separate", "seperate", true}, {"misspell", "mispell", true},
        {"night", "nite", false},     {"pizza", "pizza", true},       {"cat", "dog", false},
    };
    for (const auto& [word, candidate, alike] : pairs) {
        // A new scanner for each pair, so no key is carried over from the pair before.
        PhoneticScanner scanner;
        scanner.buildKey(word);
        EXPECT_EQ(scanner.compare(candidate), alike) << word << " ~ " << candidate;
    }
}

TEST(PhoneticTest, TheFirstSoundChoosesTheSpellingsToSearch) {
    PhoneticScanner scanner;
    // The number buildKey() returns is the one startPrefixes() takes: "fone" gives 9, and 9 gives
    // "f" and "ph", so "phone" is within reach of the search.
    EXPECT_EQ(scanner.buildKey("fone"), 9);
    const auto prefixes = PhoneticScanner::startPrefixes(9);
    EXPECT_EQ(std::vector<std::string_view>(prefixes.begin(), prefixes.end()),
              (std::vector<std::string_view>{"f", "ph"}));
    EXPECT_EQ(scanner.buildKey("apple"), kVowelStart);
    EXPECT_EQ(scanner.buildKey("'tis"), 21);
    // A final a has no end sound: only the final-a rule matches it.
    scanner.buildKey("pizza");
    // "pizza" matches itself in the table above, but without its last letter it must not.
    EXPECT_FALSE(scanner.compare("pizz"));
}

} // namespace
} // namespace quillet::spelling
