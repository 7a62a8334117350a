#include "app/Features.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Resources.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/MenuNative.h"
#include "platform/kit/qt/Native.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/WindowDriver.h"
#include "widgets/VProcRegistry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <regex>

namespace quillet {
namespace {

using kit::ResourceKind;
using testing::IsEmpty;

/// Goes on after a bad resource, so that one run names them all.
void forEach(ResourceKind kind, const std::function<void(const std::string&)>& check) {
    for (const std::string& name : kit::resourceNames(kind)) {
        SCOPED_TRACE(name);
        try {
            check(name);
        } catch (const Failure& failure) {
            ADD_FAILURE() << failure.what();
        }
    }
}

TEST(EveryResourceTest, WindowsLoadWithTheirIconsAndHandlersAndNothingIsClipped) {
    const test::WindowDriver ui;
    registerFeatures();
    ASSERT_THAT(kit::resourceNames(ResourceKind::Window), testing::Not(IsEmpty()));
    forEach(ResourceKind::Window, [](const std::string& name) {
        const auto window = kit::loadWindow(name);
        EXPECT_THAT(VProcRegistry::unboundNames(*window), IsEmpty());
        EXPECT_THAT(kit::findClippedLabels(*window), IsEmpty());
    });
}

TEST(EveryResourceTest, EveryWindowOpensAndFitsASmallLaptopScreenWithItsFrame) {
    // The work area of 1366 x 768 pixels at scale 1 beside a panel of 40, less the window's title bar and borders.
    static constexpr gfx::Size kRoom{1366 - 16, 768 - 40 - 40};
    const test::WindowDriver ui;
    registerFeatures();
    forEach(ResourceKind::Window, [](const std::string& name) {
        const auto window = kit::loadWindow(name);
        const gfx::Size opening = kit::openingPixelSize(*window);
        EXPECT_TRUE(opening.width <= kRoom.width && opening.height <= kRoom.height)
            << "opens at " << opening.width << " x " << opening.height << " pixels";
        const gfx::Size least = kit::leastPixelSize(*window, kRoom);
        EXPECT_TRUE(least.width <= kRoom.width && least.height <= kRoom.height)
            << "needs " << least.width << " x " << least.height << " pixels";
    });
}

TEST(EveryResourceTest, MenusStringListsAndIconsLoad) {
    forEach(ResourceKind::Menu, [](const std::string& name) { const kit::Menu menu{name}; });
    forEach(ResourceKind::Strings, [](const std::string& name) { (void)kit::loadStrings(name); });
    forEach(ResourceKind::Icon, [](const std::string& name) { EXPECT_GT(kit::Icon{name}.size().width, 0); });
}

/// Panels that a window shows one at a time, as it does notebook pages.
const std::map<std::string, std::vector<std::string>, std::less<>> kPanelsShownInTurn = {
    {"VEAnsEd", {"CPanelLiteral", "CPanelNumeric", "CPanelExpression"}},
};

/// Windows that have more labels than letters left over from their menu bar, and the letters that two of their own
/// widgets share: Alt and such a letter moves the focus from one to the other, and Space then presses it.
const std::map<std::string, std::string, std::less<>> kLettersSharedForWantOfOthers = {
    {"VDocsEd", "s"},
    {"VEditChk", "mnpru"},
};

/// A label that Alt and one letter reach, and the pages it stands on: labels on different pages of one notebook, or
/// on different panels of those shown in turn, are never seen together, so they may share a letter.
struct AltLetter {
    int key = 0;
    std::string label;
    std::vector<std::pair<const void*, qsizetype>> pages = {};
    bool isMenu = false;
};

/// Qt's own reading of the "&" in a label: none for a label without one, or with only "&&".
int altKeyOf(const QString& label) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(label);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

/// Whether the two can be on show at once: each notebook around both shows them on the same page.
bool seenTogether(const AltLetter& one, const AltLetter& other) {
    return std::ranges::all_of(one.pages, [&](const auto& page) {
        return std::ranges::none_of(
            other.pages, [&](const auto& each) { return each.first == page.first && each.second != page.second; });
    });
}

/// Each label whose letter another label, seen with it, has taken already, after that other one. `spare` holds the
/// letters that widgets, but never a menu, may share.
std::vector<std::string> sharedLetters(const std::vector<AltLetter>& letters, const QString& spare = {}) {
    const auto mayShare = [&](const AltLetter& one, const AltLetter& other) {
        return !one.isMenu && !other.isMenu && spare.contains(QKeySequence{one.key}.toString().back().toLower());
    };
    std::vector<std::string> shared;
    for (auto one = letters.begin(); one != letters.end(); ++one) {
        const auto taken = std::find_if(letters.begin(), one, [&](const AltLetter& before) {
            return before.key == one->key && seenTogether(before, *one) && !mayShare(before, *one);
        });
        if (taken != one) shared.push_back(taken->label + " | " + one->label);
    }
    return shared;
}

/// The titles of the menu bar's menus, and every button, caption, group and notebook tab that has a letter.
std::vector<AltLetter> altLettersOf(const kit::Window& window) {
    const QWidget& top = *window.native().outer;
    std::vector<const QWidget*> inTurn;
    if (const auto panels = kPanelsShownInTurn.find(window.name()); panels != kPanelsShownInTurn.end())
        for (const std::string& name : panels->second) inTurn.push_back(window.get(name).native().outer);
    const auto pagesAround = [&](const QWidget& widget) {
        std::vector<std::pair<const void*, qsizetype>> pages;
        for (const QWidget* child = &widget; child != &top; child = child->parentWidget())
            if (const auto* stack = qobject_cast<const QStackedWidget*>(child->parentWidget()))
                pages.emplace_back(stack, stack->indexOf(child));
        for (qsizetype panel = 0; panel < std::ssize(inTurn); ++panel)
            if (inTurn[panel]->isAncestorOf(&widget)) pages.emplace_back(&kPanelsShownInTurn, panel);
        return pages;
    };
    std::vector<AltLetter> letters;
    const auto add = [&](const QString& label, const QWidget& where) {
        if (const int key = altKeyOf(label)) letters.push_back({key, label.toStdString(), pagesAround(where)});
    };
    if (const auto* bar = top.findChild<QMenuBar*>())
        for (const QAction* menu : bar->actions())
            if (const int key = altKeyOf(menu->text()))
                letters.push_back({.key = key, .label = menu->text().toStdString(), .isMenu = true});
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) add(button->text(), *button);
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
            add(label->text(), *label);
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) add(group->title(), *group);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab) add(tabs->tabText(tab), *tabs);
    }
    return letters;
}

/// The items of one menu or submenu that have a letter; they are all seen together.
std::vector<AltLetter> altLettersOf(const QList<QAction*>& items) {
    std::vector<AltLetter> letters;
    for (const QAction* item : items)
        if (const int key = altKeyOf(item->text())) letters.push_back({key, item->text().toStdString()});
    return letters;
}

TEST(EveryResourceTest, NoAltLetterIsUsedTwiceInOneWindowOrOneMenu) {
    const test::WindowDriver ui;
    registerFeatures();
    // A tool window floats over the main window, whose menus Alt and a letter still open.
    std::vector<AltLetter> mainMenus;
    const kit::Menu mainMenu{"MainMenu"};
    for (const QAction* menu : mainMenu.native().root->actions())
        if (const int key = altKeyOf(menu->text()))
            mainMenus.push_back({.key = key, .label = menu->text().toStdString(), .isMenu = true});
    forEach(ResourceKind::Window, [&mainMenus](const std::string& name) {
        const auto window = kit::loadWindow(name);
        const auto spare = kLettersSharedForWantOfOthers.find(name);
        const QString letters =
            spare == kLettersSharedForWantOfOthers.end() ? "" : QString::fromStdString(spare->second);
        std::vector<AltLetter> seen =
            window->native().outer->windowType() == Qt::Tool ? mainMenus : std::vector<AltLetter>{};
        std::ranges::copy(altLettersOf(*window), std::back_inserter(seen));
        EXPECT_THAT(sharedLetters(seen, letters), IsEmpty()) << name;
    });
    // The main window shows the library beside one document, under its own menu bar.
    for (const char* document : {"CStartupWin", "CExam", "CBook"}) {
        SCOPED_TRACE(document);
        std::vector<std::unique_ptr<kit::Window>> panes;
        std::vector<AltLetter> seen;
        for (const char* pane : {"CMainWin", "CLibraryWin", document})
            std::ranges::copy(altLettersOf(*panes.emplace_back(kit::loadWindow(pane))), std::back_inserter(seen));
        EXPECT_THAT(sharedLetters(seen), IsEmpty());
    }
    forEach(ResourceKind::Menu, [](const std::string& name) {
        const kit::Menu menu{name};
        const QWidget& root = *menu.native().root;
        EXPECT_THAT(sharedLetters(altLettersOf(root.actions())), IsEmpty()) << "in the menu itself";
        for (const QMenu* submenu : root.findChildren<QMenu*>())
            EXPECT_THAT(sharedLetters(altLettersOf(submenu->actions())), IsEmpty()) << submenu->title().toStdString();
    });
}

TEST(EveryResourceTest, NoTwoFilesOfAKindShareAName) {
    using enum ResourceKind;
    for (const ResourceKind kind : {Window, Part, Menu, Strings, Icon}) {
        const std::vector<std::string> names = kit::resourceNames(kind);
        const auto twice = std::ranges::adjacent_find(
            names, {}, [kind](const std::string& name) { return kit::findResource(kind, name); });
        EXPECT_TRUE(twice == names.end()) << *twice;
    }
}

TEST(EveryResourceTest, EveryLinkAndPictureOfTheHelpPagesIsThere) {
    const std::string help = os::joinPath(os::resourceFolder(), "help");
    const std::regex reference{R"link((?:href|src)="([^":#]+)")link"};
    int pictures = 0;
    for (const os::FolderEntry& entry : os::listFolder(help)) {
        if (!entry.name.ends_with(".html")) continue;
        SCOPED_TRACE(entry.name);
        const Bytes bytes = os::readFile(os::joinPath(help, entry.name));
        const std::string page{bytes.begin(), bytes.end()};
        for (std::sregex_iterator found{page.begin(), page.end(), reference}, end; found != end; ++found) {
            const std::string target = (*found)[1];
            EXPECT_TRUE(os::isFile(os::joinPath(help, target))) << target;
            pictures += target.ends_with(".png");
        }
    }
    EXPECT_GT(pictures, 0);
}

} // namespace
} // namespace quillet
