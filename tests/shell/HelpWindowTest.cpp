#include "shell/VHelpWin.h"

#include "platform/kit/Controls.h"
#include "support/ModelFixture.h"
#include "support/TempFolder.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <fstream>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class HelpWindowTest : public ModelFixture {
protected:
    ~HelpWindowTest() override {
        for (VHelpWin* open : openWindows<VHelpWin>()) open->close();
        ui.settle();
    }

    /// Every text that the window shows around its page: its title, labels and buttons.
    static std::vector<std::string> framingTexts(VHelpWin& window) {
        std::vector<std::string> texts{MString{window.window().title()}.toUtf8()};
        window.window().forEach([&](kit::Widget& widget) {
            if (const auto* label = dynamic_cast<kit::Label*>(&widget))
                texts.push_back(MString{label->text()}.toUtf8());
            if (const auto* button = dynamic_cast<kit::Button*>(&widget))
                texts.push_back(MString{button->text()}.toUtf8());
        });
        return texts;
    }

    WindowDriver ui;
    TempFolder pages;
};

TEST_F(HelpWindowTest, ShowsThePageButNotTheFolderThePagesAreInstalledIn) {
    std::ofstream{pages / "index.html"} << "<html><head><title>Getting started</title></head>"
                                           "<body><p>Quillet keeps your questions in testbanks.</p></body></html>";
    ASSERT_TRUE(showHelpPage(pages / "index.html"));
    ui.settle();

    auto* window = findWindow<VHelpWin>();
    ASSERT_TRUE(window);
    EXPECT_EQ(MString{window->window().title()}.toUtf8(), "Getting started");
    EXPECT_FALSE(ui.isEnabled("VHelpWin.CPButBack"));
    for (const std::string& text : framingTexts(*window)) EXPECT_THAT(text, Not(HasSubstr(pages.path()))) << text;
}

} // namespace
} // namespace quillet::test
