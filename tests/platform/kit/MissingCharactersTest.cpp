#include "platform/kit/MissingCharacters.h"

#include "platform/gfx/Font.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::kit {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Characters of the last plane, kept for private use, which no font of the desktop has.
constexpr char16_t kUnknownA[] = u"\U0010FFF1";
constexpr char16_t kUnknownB[] = u"\U0010FFF2";

TEST(MissingCharactersTest, EachCharacterThatNoFontHasIsToldOnceAndThoseMetTogetherInOneWarning) {
    test::WindowDriver ui;
    const gfx::Font palatino{u"Palatino", 12};
    const gfx::Font arial{u"Arial", 10, gfx::kBold};
    {
        const MissingCharacterReports reports;
        ui.expectAlert("No font on this computer has the characters");
        (void)palatino.width(std::u16string{u"Beijing \u5317\u4EAC "} + kUnknownA + kUnknownB);
        (void)arial.width(kUnknownA);
        ui.settle();
        // Met again, in another font or on paper, it is not told again.
        (void)arial.width(std::u16string{kUnknownB} + kUnknownA);
        ui.settle();
    }
    ASSERT_THAT(ui.alerts(),
                ElementsAre(HasSubstr("\u201C\U0010FFF1\u201D (U+10FFF1), \u201C\U0010FFF2\u201D (U+10FFF2)")));
    EXPECT_THAT(ui.alerts().front(), testing::Not(HasSubstr("U+5317")));
}

} // namespace
} // namespace quillet::kit
