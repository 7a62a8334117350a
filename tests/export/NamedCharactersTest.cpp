#include "export/items/NamedCharacters.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// A report names what a reader takes as one character: a flag is never split, a family of joined emoji is one, and a
// combining mark comes with the letter it sits on.
TEST(NamedCharactersTest, EachCharacterIsNamedWholeAndOnce) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"\U0001F1EB\U0001F1F7 \U0001F1EF\U0001F1F5 \U0001F1EB\U0001F1F7", "\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5"},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 and \U0001F468",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F468"},
        {"q\u0303 and q\u0303", "q\u0303"},
        {"plain", ""},
    };
    const auto beyondAscii = [](char32_t point) { return point > 0x7F; };
    for (const Case& c : cases)
        EXPECT_EQ(charactersLacking(MString::fromUtf8(c.text), beyondAscii).toUtf8(), c.named) << c.text;
}

} // namespace
} // namespace quillet
