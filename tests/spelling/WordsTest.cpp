/*
 * Tests the engine's plain text functions, which need no dictionary: collation, the sorting of
 * words by their capitals, the restoring of capitals, and wildcard patterns. Most cases stand in
 * tables, so a new one takes a single entry. Characters are single bytes, the accented ones
 * included.
 */
#include "spelling/CharTable.h"
#include "spelling/SpellEngine.h"
#include "spelling/Wildcard.h"

#include <gtest/gtest.h>

namespace quillet::spelling {
namespace {

TEST(WordsTest, CollationPutsCapitalsAndTheTypographicApostropheFirst) {
    const CharTable& table = CharTable::shared();
    // The result is exactly -1, 0 or 1. The first difference decides; if there is none, the
    // shorter word comes first, and an accented letter sorts after its plain form.
    EXPECT_EQ(table.compare("abc", "abd"), -1);
    EXPECT_EQ(table.compare("ab", "abc"), -1);
    EXPECT_EQ(table.compare("Abc", "abc"), -1);
    EXPECT_EQ(table.compare("\xD5tis", "'tis"), -1);
    EXPECT_EQ(table.compare("caf\x8E", "cafe"), 1);
    EXPECT_EQ(table.compare("cafe", "cafe"), 0);
}

TEST(WordsTest, CaseClassesAndTheirRestoration) {
    const std::pair<const char*, std::uint16_t> classes[] = {
        {"Hello", kCaseCapitalised}, {"HELLO", kCaseUpper}, {"hello", kCaseLower}, {"HEllo", kCaseUpperUpperLower},
        {"hE", kCaseLowerUpper},     {"A", kCaseUpper},     {"a", kCaseLower},     {"", kCaseLower},
    };
    // The edge cases are the short words: a lone capital counts as upper case and not as
    // capitalised, and an empty word counts as lower case.
    for (const auto& [word, expected] : classes) EXPECT_EQ(spellCaseClass(word), expected) << word;

    const std::tuple<const char*, std::uint16_t, const char*> restored[] = {
        {"colour", kCaseCapitalised, "Colour"},
        {"colour", kCaseUpper, "COLOUR"},
        {"hello", kCaseLowerUpper, "Hello"},
        {"Colour", kCaseLower, "colour"},
        {"\x8E"
         "t\x8E",
         kCaseUpper, "\x83T\x83"},
    };
    for (const auto& [word, caseClass, expected] : restored) {
        // The function changes the text in place, so it gets a copy. It accepts a null engine, and
        // capitals reach accented letters too: byte 8E becomes 83.
        std::string text = word;
        spellRestoreCase(nullptr, text, caseClass);
        EXPECT_EQ(text, expected);
    }
}

TEST(WordsTest, Wildcards) {
    const std::tuple<const char*, const char*, MatchResult> cases[] = {
        {"col*r", "colour", MatchResult::Match},      {"c?lour", "colour", MatchResult::Match},
        {"[c]olour", "colour", MatchResult::Match},   {"[!c]olour", "colour", MatchResult::NoMatch},
        {"[a-d]olour", "colour", MatchResult::Match}, {"[d-a]olour", "colour", MatchResult::Match},
        {"colo", "colour", MatchResult::NoMatch},     {"colour*", "colour", MatchResult::Match},
        {"ab[", "abc", MatchResult::Abort},           {"a\\*", "a*", MatchResult::Match},
        {"colour", "colo", MatchResult::Abort},       {"*x", "colour", MatchResult::Abort},
    };
    // The two kinds of failure differ. "colo" against "colour" leaves text over and is NoMatch,
    // while "colour" against "colo" runs out of text and is Abort, as is an unclosed bracket. A
    // star may stand for nothing, and a range may be written backwards.
    for (const auto& [pattern, text, expected] : cases) EXPECT_EQ(matchPattern(pattern, text), expected) << pattern;
}

} // namespace
} // namespace quillet::spelling
