#include "app/sample/SampleTestbank.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Window.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "widgets/CommandIDs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace quillet::test {
namespace {

/// What would leave the program or reach beyond it: a browser, the network, a search of every disk.
constexpr std::array kOutOfBounds{Cmd::Quit,          Cmd::Help,    Cmd::UserGuide,
                                  Cmd::Tutorials,     Cmd::Support, Cmd::CheckForUpdates,
                                  Cmd::FindTestbanks, Cmd::Publish, Cmd::DeliveryManager};

constexpr std::array kKeys{"Return", "Tab",         "Shift+Tab", "Escape", "Delete", "Backspace", "Left",
                           "Right",  "Up",          "Down",      "Home",   "End",    "PgUp",      "PgDown",
                           "Space",  "Shift+Right", "Ctrl+A",    "Ctrl+C", "Ctrl+X", "Ctrl+V",    "Ctrl+Z",
                           "Ctrl+B", "Ctrl+I",      "a",         "7",      "Shift+X"};

constexpr std::array kPopupKeys{"Down", "Right", "Left", "Up", "Return", "Escape"};

constexpr unsigned kSeed = 20260101;
/// More than a run leaves open in front of the main window.
constexpr int kMostWindowsLeftOpen = 20;
/// Where a sanitizer's report came, so that the run can be repeated up to there.
int currentStep = 0;

#if defined(__SANITIZE_ADDRESS__)
void tellStep() {
    std::fprintf(stderr, "The random run stopped at seed %u, step %d.\n", kSeed, currentStep);
}
#endif

bool isOutOfBounds(kit::Id item) {
    return std::ranges::any_of(kOutOfBounds, [item](Cmd command) { return kit::Id{command}.value == item.value; });
}

/// A user who does whatever comes to hand, the same for the same seed: chooses menu items, clicks, drags and types in
/// whatever window is in front, answers alerts with any of their buttons, and works each dialog a little before closing
/// it. Only the choosers are careful: they cancel opening, and save into the test's own folder.
class RandomUser : public WindowDriver {
public:
    RandomUser(unsigned seed, std::string folder) : random_(seed), folder_(std::move(folder)) {}

    /// One action in the front window.
    void act() {
        // What the hand finds is what is on screen once all that was waiting has been handled.
        settle();
        kit::Window& window = frontWindow();
        const int roll = number(0, 99);
        if (window.kind() == kit::WindowKind::Popup) {
            // A pop-up closes when it loses the focus, which it may do before a click arrives: it gets keys only.
            press(kPopupKeys[any(kPopupKeys.size())]);
        } else if (roll < 30) {
            chooseAnyMenuItem(window);
        } else if (roll < 70) {
            clickAnything(window);
        } else if (roll < 95) {
            press(kKeys[any(kKeys.size())]);
        } else {
            type(u"x + 1");
        }
    }

    /// From now on every question is answered so that the program may end: nothing is cancelled.
    void finishing() { finishing_ = true; }

    int answer(const kit::Alert& alert) override {
        const int count = static_cast<int>(alert.buttons.size());
        if (count == 0) return 1;
        if (!finishing_) return number(1, count);
        // "Return" goes back to a test that its reminder to publish or export it would otherwise leave, and "Show me
        // issues" stops a test's closing at the content warning to list what the test type cannot carry.
        // A label is read as shown, without the mark of its mnemonic.
        const auto holdsBack = [](std::string label) {
            std::erase(label, '&');
            return label.find("Cancel") != std::string::npos || label == "Return" || label == "Show me issues";
        };
        for (int position = 1; position <= count; ++position)
            if (!holdsBack(alert.buttons[static_cast<std::size_t>(position - 1)].utf8())) return position;
        return 1;
    }

    std::vector<std::string> choose(kit::ChooserKind kind, const kit::FileRequest& request) override {
        if (kind != kit::ChooserKind::Save || (!finishing_ && number(0, 1) == 0)) return {};
        const std::string name = request.name.empty() ? "Untitled" : request.name;
        return {folder_ + "/" + std::to_string(++saves_) + " " + name};
    }

    bool operate(kit::Window& modalWindow) override {
        if (depth_ >= 2 || finishing_) {
            modalWindow.endModal();
            return true;
        }
        expectDialog(modalWindow.name(), [this, &modalWindow] {
            ++depth_;
            for (int step = number(0, 6); step > 0 && modalWindow.isRunningModal(); --step) act();
            if (modalWindow.isRunningModal()) press("Escape");
            if (modalWindow.isRunningModal()) modalWindow.endModal();
            --depth_;
        });
        return WindowDriver::operate(modalWindow);
    }

    bool pick(kit::Menu& menu, std::optional<kit::Id>& chosen) override {
        std::vector<kit::Id> items = menu.itemIds();
        std::erase_if(items, [&](kit::Id item) { return !menu.isEnabled(item) || isOutOfBounds(item); });
        if (!items.empty() && !finishing_ && number(0, 3) > 0) chosen = items[any(items.size())];
        return true;
    }

private:
    int number(int low, int high) { return std::uniform_int_distribution<int>{low, high}(random_); }
    /// A position in something that holds `count`.
    std::size_t any(std::size_t count) { return std::uniform_int_distribution<std::size_t>{0, count - 1}(random_); }

    void chooseAnyMenuItem(kit::Window& window) {
        kit::Menu* bar = window.menuBar();
        if (!bar) return press("Escape");
        kit::runInErrorFrame([&] { window.send(kit::Msg::MenuOpening); });
        std::vector<kit::Id> items = bar->itemIds();
        std::erase_if(items, [&](kit::Id item) { return !bar->isEnabled(item) || isOutOfBounds(item); });
        if (!items.empty()) chooseMenu(items[any(items.size())]);
    }

    /// Only what the user could reach: shown, enabled, of some size, and found by its name.
    void clickAnything(kit::Window& window) {
        std::vector<kit::Widget*> reachable;
        window.forEach([&](kit::Widget& each) {
            if (&each == &window || each.name().empty() || !each.isOnScreen() || !each.isEnabled()) return;
            const gfx::Size size = each.size();
            if (size.width < 2 || size.height < 2) return;
            try {
                if (&widget(each.name()) == &each) reachable.push_back(&each);
            } catch (const std::runtime_error&) {
            }
        });
        if (reachable.empty()) return press("Tab");
        kit::Widget& target = *reachable[any(reachable.size())];
        const std::string name = target.name();
        const gfx::Size size = target.size();
        const gfx::Point point{number(1, size.width - 1), number(1, size.height - 1)};
        switch (number(0, 9)) {
        case 0: return doubleClickAt(name, point);
        case 1: {
            // Qt gives a scroll bar a menu of its own, which waits for a real hand: it is let go again at once.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
            closer.start(20);
            return rightClickAt(name, point);
        }
        case 2: return drag(name, point, name, {number(1, size.width - 1), number(1, size.height - 1)});
        default: return clickAt(name, point, number(0, 7) == 0 ? kShift : kit::Modifiers{});
        }
    }

    std::mt19937 random_;
    std::string folder_;
    bool finishing_ = false;
    int depth_ = 0;
    int saves_ = 0;
};

class RandomRunTest : public AppFixture {
protected:
    /// The tests and testbanks in the folder: the two it began with, and those that were saved under new names.
    std::vector<std::string> documents() const {
        std::vector<std::string> found;
        for (const std::string& name : folder.names())
            if (name.ends_with(".tst") || name.ends_with(".BOK")) found.push_back(folder / name);
        return found;
    }

    PdfPrinter printer{folder / "printed.pdf"};
};

TEST_F(RandomRunTest, TenThousandRandomActionsLeaveEveryDocumentOpenable) {
    constexpr int kSteps = 10'000;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(tellStep);
#endif

    setPreference(Pref::TestbankEditingDisabled, 0);
    const MString bankPath = pathOf("Sample.BOK");
    buildSampleTestbank(bankPath);
    {
        const auto bank = makeRef<MBookDocument>(bankPath);
        ASSERT_TRUE(bank->openStore(false));
        TestExam quiz{pathOf("Quiz.tst")};
        quiz.addAll(*bank->findBook()->getTopNode()->getChild(1));
        quiz.close();
    }

    launch();
    const std::vector<std::string> opened{bankPath.toUtf8(), pathOf("Quiz.tst").toUtf8()};
    for (const std::string& path : opened) open(MString::fromUtf8(path));

    {
        RandomUser user{kSeed, folder.path()};
        for (int step = 1; step <= kSteps; ++step) {
            currentStep = step;
            // Whatever was closed comes back now and then, so that the documents stay in play.
            if (step % 500 == 0) {
                kit::openDocuments({opened[static_cast<std::size_t>(step / 500 % 2)]});
                kit::handlePendingEvents();
            }
            try {
                user.act();
            } catch (const std::runtime_error& error) {
                FAIL() << "at seed " << kSeed << ", step " << step << ": " << error.what();
            }
            if (::testing::Test::HasFailure()) FAIL() << "at seed " << kSeed << ", step " << step;
        }
        user.finishing();
        // A window without a Quit of its own, such as a report, is closed as a user would close it first.
        for (int windows = 0; windows < kMostWindowsLeftOpen && !ui.isMenuItemEnabled(Cmd::Quit); ++windows)
            ui.closeWindow();
        quit();
    }

    for (const std::string& path : documents()) {
        SCOPED_TRACE(path);
        if (path.ends_with(".BOK")) {
            const auto bank = makeRef<MBookDocument>(MString::fromUtf8(path));
            ASSERT_TRUE(bank->openStore(false));
            EXPECT_NE(bank->findBook(), nullptr);
        } else {
            const auto test = makeRef<MExamDocument>(MString::fromUtf8(path));
            ASSERT_TRUE(test->openWorkingCopy() && test->openStore(true));
            EXPECT_NE(test->findExam(), nullptr);
        }
    }
}

} // namespace
} // namespace quillet::test
