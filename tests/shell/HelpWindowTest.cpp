/*
 * Opens small HTML pages, written to a temporary folder, in the help window and checks what it
 * shows around them and how Back works. The pages must be on disk before showHelpPage() is called,
 * and the driver settles before the window is examined. The fixture closes every help window left
 * open.
 */
#include "shell/VHelpWin.h"

#include "platform/kit/Controls.h"
#include "platform/kit/PageView.h"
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
    // The body runs before the members are destroyed, so the windows close while the driver can
    // still settle them and the folder object still exists.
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
    // The title comes from the page's own title element, not from its file name.
    EXPECT_EQ(MString{window->window().title()}.toUtf8(), "Getting started");
    // This is the first page shown, so there is nothing to go back to.
    EXPECT_FALSE(ui.isEnabled("VHelpWin.CPButBack"));
    for (const std::string& text : framingTexts(*window)) EXPECT_THAT(text, Not(HasSubstr(pages.path()))) << text;
}

TEST_F(HelpWindowTest, BackReturnsFromAPageThatALinkLedTo) {
    std::ofstream{pages / "index.html"} << "<html><head><title>Help</title></head>"
                                           "<body><a href=\"forms.html\">Forms and keys</a></body></html>";
    std::ofstream{pages / "forms.html"} << "<html><head><title>Forms and keys</title></head><body>Keys</body></html>";
    ASSERT_TRUE(showHelpPage(pages / "index.html"));
    ui.settle();
    auto& window = *findWindow<VHelpWin>();

    // The link is relative and leads to the file beside index.html.
    window.get<kit::PageView>("CPageHelp").followLink("forms.html");
    ui.settle();
    EXPECT_EQ(MString{window.window().title()}.toUtf8(), "Forms and keys");
    ui.click("VHelpWin.CPButBack");
    EXPECT_EQ(MString{window.window().title()}.toUtf8(), "Help");
    // Going back to the first page uses up the history, so the button is disabled again.
    EXPECT_FALSE(ui.isEnabled("VHelpWin.CPButBack"));
}

} // namespace
} // namespace quillet::test
