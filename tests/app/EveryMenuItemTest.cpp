/*
 * Runs the program on a sample testbank and a quiz drawn from it, and tries the enabled toolbar
 * buttons and menu items in several window states. For each one tryItem takes a Snapshot, triggers
 * the item and takes another; an item that changed nothing, showed nothing and was not already in
 * effect is listed in dead_, which must end up empty. CarefulUser answers and notes the dialogs
 * that come up, and ChangeCounter counts model commits that no other part of a snapshot may
 * reveal. restore() then brings back the windows, selection and focus before the next item.
 */
#include "app/sample/SampleTestbank.h"
#include "library/VLibraryWindow.h"
#include "model/base/MObservable.h"
#include "model/documents/MBookDocument.h"
#include "model/library/Library.h"
#include "model/outline/MNode.h"
#include "model/prefs/PrefTable.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Clipboard.h"
#include "platform/gfx/PageSetup.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"
#include "render/elements/PrintElement.h"
#include "render/pages/ExamLayout.h"
#include "shell/VClipWin.h"
#include "support/AppFixture.h"
#include "widgets/CommandIDs.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

using testing::Contains;

/// Items that reach beyond the program (a browser), end it or hand it over to another window; each has tests of its
/// own.
constexpr std::array kLeftAlone{Cmd::Quit,      Cmd::DeliveryManager, Cmd::Help,
                                Cmd::UserGuide, Cmd::Tutorials,       Cmd::Support};

// The same toolbars are tried button by button and recorded in each snapshot.
constexpr std::array<std::string_view, 3> kToolbars{"TBAR_TBarCommand", "TBAR_TBarTextEdit", "TBAR_TBarEquationEdit"};

constexpr int kPrintButton = 104;
/// The font menu's items, and after them the sizes'.
constexpr int kFirstFontItem = 11000;
// Applies to each list separately: three fonts and three sizes.
constexpr int kFontsTried = 3;

// Compares ids by value, since the menus deal in kit::Id and the list in Cmd.
bool isLeftAlone(kit::Id item) {
    return std::ranges::any_of(kLeftAlone, [item](Cmd each) { return kit::Id{each}.value == item.value; });
}

/// A user who tries one thing at a time and takes nothing further: each dialog is escaped, each alert cancelled where
/// it can be, each file to open is not chosen and each file to save goes into the test's folder. What came up is noted.
class CarefulUser : public WindowDriver, private gfx::PrintDialogs {
public:
    // Page set-up and print requests reach this object from here on; the destructor uninstalls it
    // so that no pointer to a dead object remains.
    explicit CarefulUser(std::string folder) : folder_(std::move(folder)) { gfx::installPrintDialogs(this); }
    ~CarefulUser() override { gfx::installPrintDialogs(nullptr); }

    /// What the program showed since the last call.
    std::vector<std::string> takeShown() { return std::exchange(shown_, {}); }
    /// While putting things back, alerts about unsaved work are answered No, and nothing is noted.
    void restoring(bool on) { restoring_ = on; }

    // Answers with a button's position, counted from 1. For Yes, No and Cancel that is 3, or 2
    // while restoring; an alert with OK alone gets 1.
    int answer(const kit::Alert& alert) override {
        if (!restoring_) shown_.push_back("alert " + alert.message.utf8());
        const int count = static_cast<int>(alert.buttons.size());
        // Matches the words anywhere in a label and yields the first hit, or 0 for none, which the
        // callers below test as false.
        const auto find = [&](std::string_view words) {
            for (int position = 1; position <= count; ++position)
                if (alert.buttons[static_cast<std::size_t>(position - 1)].utf8().find(words) != std::string::npos)
                    return position;
            return 0;
        };
        if (restoring_)
            if (const int no = find("No")) return no;
        if (const int cancel = find("Cancel")) return cancel;
        // Without a Cancel the last button is taken; an alert that lists no buttons still gets 1.
        return count == 0 ? 1 : count;
    }

    std::vector<std::string> choose(kit::ChooserKind kind, const kit::FileRequest& request) override {
        shown_.push_back("chooser");
        // An empty list means that no file was chosen.
        if (kind != kit::ChooserKind::Save) return {};
        // The running number keeps the names apart, as in "saved 1 Untitled" and "saved 2
        // Untitled", so a second save cannot overwrite the first and shows up as a new file.
        return {folder_ + "/saved " + std::to_string(++saves_) + " " +
                (request.name.empty() ? "Untitled" : request.name)};
    }

    bool operate(kit::Window& modalWindow) override {
        shown_.push_back("dialog " + modalWindow.name());
        // Registered under the window's name before the base class takes over, so that the dialog
        // finds its answer waiting.
        expectDialog(modalWindow.name(), [this, &modalWindow] {
            press("Escape");
            // Ends a dialog that Escape has left open, which would otherwise hold up the test.
            if (modalWindow.isRunningModal()) modalWindow.endModal();
        });
        return WindowDriver::operate(modalWindow);
    }

    // Leaves the optional id as it came, so no item is chosen; the note alone counts as an effect.
    bool pick(kit::Menu&, std::optional<kit::Id>&) override {
        shown_.push_back("pop-up menu");
        return true;
    }

private:
    // Neither print dialog touches the settings passed in; the note in shown_ is what the test
    // looks at.
    bool choosePageSetup(gfx::PageSetup&) override {
        shown_.emplace_back("page set-up");
        return false;
    }
    bool chooseSettings(gfx::PrintSettings&, const gfx::PageSetup&, const std::string&) override {
        shown_.emplace_back("print dialog");
        return false;
    }

    std::string folder_;
    std::vector<std::string> shown_;
    bool restoring_ = false;
    int saves_ = 0;
};

/// Counts the changes committed anywhere under the objects it watches.
class ChangeCounter : public MObserver {
public:
    // Removes this observer from everything watched, so no object goes on to notify a destroyed
    // counter.
    ~ChangeCounter() { watch({}); }
    void watch(std::vector<MRefPtr<MObservable>> objects) {
        // The old objects are let go before the new ones are added, so one that is in both lists
        // is registered once. watched_ holds references, which keeps them alive until then.
        for (const auto& each : watched_) each->removeObserver(*this);
        watched_ = std::move(objects);
        for (const auto& each : watched_) each->addObserver(*this);
    }
    void objectWillBeRemoved(MObservable&) override {}
    // One call adds one, however many changes it carries. The count is never reset, so only the
    // difference between two snapshots has a meaning.
    void modelChanged(const ModelChanges&) override { ++count; }

    int count = 0;

private:
    std::vector<MRefPtr<MObservable>> watched_;
};

/// What a reader of the document would notice: the outline and each question's texts and settings.
void describe(MNode& node, std::ostream& out) {
    // The brackets around each node record the nesting, so moving a node to another parent changes
    // the description even if no text does.
    out << '[' << node.getName().toUtf8() << '|' << node.getIDLabel().toUtf8() << '|' << node.isMovable()
        << node.hasPageBreak();
    if (const auto question = node.holdsContent() ? node.getQuestion() : nullptr) {
        out << '|' << static_cast<int>(question->getType()) << question->getPoints() << question->isValuesLocked()
            << question->isAlternateForm() << question->getTrueFalseAnswer() << question->getInstructionName().toUtf8()
            << question->getNoteName().toUtf8();
        // A missing text still writes its bar, which keeps the texts after it in their places.
        for (const auto& text : question->getAllTexts()) out << '|' << (text ? text->getPlainText().toUtf8() : "");
        for (const auto& answer : question->getAnswers())
            out << "|(" << answer->isCorrect() << answer->isPinned() << ' '
                << (answer->getText() ? answer->getText()->getPlainText().toUtf8() : "") << ')';
    }
    // Children are written in outline order, so a mere reordering shows as well.
    for (const auto& child : node.getChildren()) describe(*child, out);
    out << ']';
}

// Gives an empty string for no window or no problem set, so closing the document counts as a
// change.
std::string describe(const VDocumentWindow* window) {
    std::ostringstream out;
    if (window && window->getProblemSet()) describe(*window->getProblemSet()->getTopNode(), out);
    return out.str();
}

/// Every file under the folders, with its size and time.
std::string listFiles(const std::vector<std::string>& folders) {
    std::ostringstream out;
    for (const std::string& folder : folders) {
        std::error_code error;
        // With the error code, a folder that cannot be opened yields no entries instead of an
        // exception.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file(error))
                out << entry.path().string() << ' ' << entry.file_size(error) << ' '
                    << entry.last_write_time(error).time_since_epoch().count() << '\n';
    }
    return out.str();
}

// Where the state puts the focus and selection. In the Library states the document pane still
// holds the quiz.
enum class Place { Test, Testbank, Library };

struct State {
    Place place;
    bool selected;
    const char* name;
    bool editing = false; ///< in the text of the selected question, on the page
};

// The names become parts of test names, so they must differ and hold only letters, digits or
// underscores.
constexpr State kStates[] = {
    {Place::Test, false, "TestWindow"},
    {Place::Test, true, "TestWindowWithASelection"},
    {Place::Testbank, false, "Testbank"},
    {Place::Testbank, true, "TestbankWithASelection"},
    {Place::Library, false, "Library"},
    {Place::Library, true, "LibraryWithASelection"},
    {Place::Test, true, "TestWindowEditingText", true},
};

class EveryMenuItemTest : public AppFixture, public testing::WithParamInterface<State> {
protected:
    // The parts are texts under a name, so that differences() can report what changed; the commit
    // count is kept apart and reported as "model".
    struct Snapshot {
        std::map<std::string, std::string> parts;
        int changes = 0;
    };

    void SetUp() override {
        // Set before the launch, so that the program starts with testbank editing allowed.
        setPreference(Pref::TestbankEditingDisabled, 0);
        bankPath_ = pathOf("Sample.BOK");
        buildSampleTestbank(bankPath_);
        {
            // The inner block lets go of the testbank and the quiz before the library and the
            // program open the same files.
            const auto bank = makeRef<MBookDocument>(bankPath_);
            ASSERT_TRUE(bank->openStore(false));
            TestExam quiz{pathOf("Quiz.tst")};
            quiz.addAll(*bank->findBook()->getTopNode()->getChild(1));
            quiz.close();
        }
        // The testbank is entered in the library before the launch, so the program finds it there
        // on starting.
        openLibraryDocument();
        ASSERT_TRUE(addTestbankToLibrary(bankPath_));
        closeLibraryDocument();
        launch(false);
        // Made only once the program runs, which is why user_ is optional.
        user_.emplace(folder.path());
        restore();
    }

    void TearDown() override {
        // Unsaved work is answered with No from here on; the usual Cancel would stop the program
        // from quitting.
        user_->restoring(true);
        closeOtherWindows();
        // So that a copy of the same words as the last one still shows.
        gfx::clipboard::clear();
        user_->chooseMenu(Cmd::Quit);
        // Destroyed after Quit, since it must still answer the alerts that quitting brings up.
        user_.reset();
        EXPECT_EQ(VMainWin::instance(), nullptr);
    }

    const MString& documentPath() const { return GetParam().place == Place::Testbank ? bankPath_ : testPath_; }

    // Null when the pane is empty or holds another kind of window, as after an item that closes
    // the document.
    VDocumentWindow* document() const {
        return dynamic_cast<VDocumentWindow*>(mainWindow().paneWindow(VMainWin::Pane::Document));
    }
    VLibraryWindow* library() const { return mainWindow().paneWindow<VLibraryWindow>(VMainWin::Pane::Library); }

    void closeOtherWindows() {
        // Several rounds, since closing one window may bring up or uncover another; the limit
        // keeps a window that will not close from looping forever.
        for (int round = 0; round < 3; ++round)
            for (kit::Window* window : kit::allWindows())
                if (window != &mainWindow().window() && !window->pane() && window->isOnScreen()) {
                    window->requestClose();
                    user_->settle();
                }
    }

    /// Back to the state under test: the document open in its pane, the library shown, the selection and the focus.
    void restore() {
        user_->restoring(true);
        closeOtherWindows();
        // The library must be back before the steps below, which use library() without a check.
        if (!mainWindow().isLibraryShown()) mainWindow().showLibrary(true);
        // These items are switches, so each is chosen only while unchecked; choosing it regardless
        // would hide a toolbar that is shown.
        for (const Cmd toolbar : {Cmd::CommandToolbar, Cmd::TextToolbar, Cmd::EquationToolbar})
            if (user_->isMenuItemEnabled(toolbar) && !mainWindow().window().menuBar()->isChecked(toolbar))
                user_->chooseMenu(toolbar);
        // Reopens the document only if it is gone or another took its place. Otherwise it stays
        // open with whatever edits it has, and taking those back is up to tryItem.
        if (!document() || document()->getDocument()->getUserPath() != documentPath()) {
            kit::openDocuments({documentPath().toUtf8()});
            // The document may not be in its pane yet when openDocuments returns.
            user_->waitUntil(
                [this] { return document() && document()->getDocument()->getUserPath() == documentPath(); });
        }
        VDocumentWindow& window = *document();
        window.endEditing();
        NodeList none;
        // Clears what the last item left selected, so that the states without a selection really
        // have none.
        window.selectNodes(none);
        const State state = GetParam();
        if (state.place == Place::Test && state.selected) dynamic_cast<VExamWin&>(window).selectQuestionAt(1);
        if (state.place == Place::Testbank && state.selected) {
            NodeList question;
            question.add(dynamic_cast<VBookWin&>(window).getChapter(1)->getChild(1)->getChild(1));
            window.selectNodes(question);
        }
        if (state.place == Place::Library) {
            if (library()->getPage() != VLibraryWindow::Page::Testbanks) user_->clickTab("CNBookLibrary", 0);
            library()->selectNodes(none);
            const auto& list = user_->get<kit::ListBox>("CLibraryWin.OutlineList");
            if (state.selected)
                user_->clickCell("CLibraryWin.OutlineList", {1});
            else
                user_->clickAt("CLibraryWin.OutlineList", {5, list.size().height - 5});
        } else {
            library()->selectNodes(none);
            window.show();
        }
        if (state.editing) {
            // The first element of the kind Body in the layout; the double click lands 3 units
            // inside its corner and so starts editing its text.
            PrintElement* body = dynamic_cast<VExamWin&>(window).getLayout().find(
                [](PrintElement& element) { return element.getKind() == QuestionTag::Body; });
            ASSERT_TRUE(body);
            user_->doubleClickAt("CExam.SPanl1", body->getRect().topLeft() + gfx::Point{3, 3});
            ASSERT_TRUE(window.isEditingText());
        }
        // Watched anew each time, because a reopened document has a different problem set.
        counter_.watch({window.getProblemSet(), library()->getProblemSet()});
        user_->settle();
        // Dialogs and choosers are noted even while restoring, so the notes are dropped here;
        // otherwise they would count as an effect of the next item.
        user_->takeShown();
        user_->restoring(false);
    }

    Snapshot take() {
        // Lets pending work finish, so that a late repaint or update is not put down to the next
        // item.
        user_->settle();
        Snapshot snapshot;
        auto& parts = snapshot.parts;
        parts["document"] = describe(document());
        parts["library"] = describe(library());
        std::ostringstream windows;
        // The address tells apart two windows of the same name, such as one closed and another
        // opened in its place.
        for (kit::Window* window : kit::allWindows())
            if (window->isOnScreen()) windows << window->name() << '@' << window << ' ';
        parts["windows"] = windows.str();
        std::ostringstream selection;
        for (VDocumentWindow* window : {document(), static_cast<VDocumentWindow*>(library())})
            if (window)
                for (const auto& node : window->getSelectedNodes()) selection << node.get() << ' ';
        // Nodes are compared by address, so selecting another question with the same text still
        // counts.
        parts["selection"] = selection.str();
        std::ostringstream clipboard;
        // Covers both the items of the clip window, if there is one, and the text on the system
        // clipboard.
        if (const VClipWin* clip = VClipWin::current())
            for (const auto& item : clip->getItems()) clipboard << item.get() << ' ';
        clipboard << kit::Text{gfx::clipboard::text()}.utf8();
        parts["clipboard"] = clipboard.str();
        std::ostringstream menus;
        kit::Menu& bar = *mainWindow().window().menuBar();
        // Labels and check marks are recorded, but not whether an item is enabled.
        for (const kit::Id item : bar.itemIds())
            menus << item.value << kit::Text{bar.label(item)}.utf8() << bar.isChecked(item) << ' ';
        parts["menus"] = menus.str();
        std::ostringstream tools;
        for (const std::string_view name : kToolbars)
            if (auto* toolbar = mainWindow().window().find<kit::Toolbar>(name)) {
                tools << toolbar->isShown();
                for (const kit::Id item : toolbar->itemIds()) tools << toolbar->isItemDown(item);
            }
        parts["toolbars"] = tools.str();
        std::ostringstream prefs;
        // Only preferences kept in the user's file are compared.
        for (const PrefEntry& entry : getPrefTable())
            if (entry.place == PrefPlace::UserFile)
                prefs << (entry.isNumber() ? std::to_string(getPreference(entry.id))
                                           : getPreferenceString(entry.id).toUtf8())
                      << '\n';
        parts["preferences"] = prefs.str();
        parts["files"] = listFiles({folder.path(), std::getenv("HOME")});
        // The raw pixels of the main window catch effects that no other part records, such as a
        // change of zoom or scrolling.
        const QImage picture = mainWindow().window().native().outer->grab().toImage();
        parts["screen"].assign(reinterpret_cast<const char*>(picture.constBits()),
                               static_cast<std::size_t>(picture.sizeInBytes()));
        snapshot.changes = counter_.count;
        return snapshot;
    }

    /// What differs between the two, by name.
    static std::vector<std::string> differences(const Snapshot& before, const Snapshot& after) {
        std::vector<std::string> found;
        // Both snapshots come from take(), which fills the same names each time, so at() finds
        // every one.
        for (const auto& [name, value] : before.parts)
            if (after.parts.at(name) != value) found.push_back(name);
        // Reports commits even where the parts came out the same.
        if (after.changes != before.changes) found.emplace_back("model");
        return found;
    }

    /// Tries one item, given the way to reach it, and notes what it did; an item that did nothing is a fault.
    std::vector<std::string> tryItem(const std::string& name, bool inEffect, const std::function<void()>& trigger) {
        const Snapshot before = take();
        trigger();
        const std::vector<std::string> shown = user_->takeShown();
        const Snapshot after = take();
        std::vector<std::string> changed = differences(before, after);
        // A switch that was put back leaves both snapshots alike, so its effect is known only from
        // switchedParts_. Clearing them keeps it from being credited to the next item.
        changed.insert(changed.end(), switchedParts_.begin(), switchedParts_.end());
        switchedParts_.clear();
        // Needs all three: nothing shown, nothing changed and not in effect beforehand.
        if (shown.empty() && changed.empty() && !inEffect) dead_.push_back(name);

        // A change of the document is taken back exactly, and made again.
        if (before.parts.at("document") != after.parts.at("document") && document() &&
            document()->getDocument()->getUserPath() == documentPath() && user_->isMenuItemEnabled(Cmd::Undo)) {
            user_->chooseMenu(Cmd::Undo);
            // Compares only the description of the document; the selection, say, may differ after
            // Undo.
            EXPECT_EQ(take().parts.at("document"), before.parts.at("document")) << name << ": Undo";
            if (user_->isMenuItemEnabled(Cmd::Redo)) {
                user_->chooseMenu(Cmd::Redo);
                EXPECT_EQ(take().parts.at("document"), after.parts.at("document")) << name << ": Redo";
                // Undone a second time, so that the next item starts from the document as it was
                // before this one.
                user_->chooseMenu(Cmd::Undo);
            }
        }
        // Comes after the second snapshot and the Undo check, as it would wipe out the effects
        // they look at.
        restore();
        return shown;
    }

    /// The enabled items of the menu bar, as the user finds them on opening the menus.
    std::vector<kit::Id> enabledItems() {
        kit::Window& window = mainWindow().window();
        // Announces the opening as a real click on the menu bar would, so that the enabled states
        // read next are up to date.
        kit::runInErrorFrame([&] { window.send(kit::Msg::MenuOpening); });
        std::vector<kit::Id> items = window.menuBar()->itemIds();
        std::erase_if(items, [&](kit::Id item) { return !window.menuBar()->isEnabled(item) || isLeftAlone(item); });
        // The fonts and sizes that the system offers are one item each: a few of either stand for all.
        std::map<int, int> offered;
        // A separate pass after the disabled items are gone, so that the few kept are ones that
        // can be chosen.
        std::erase_if(items, [&](kit::Id item) {
            // Each list takes a thousand ids: 11000 to 11999 give 0, 12000 to 12999 give 1, and
            // other items give -1 and are kept.
            const int list = item.value >= kFirstFontItem && item.value < kFirstFontItem + 2000
                                 ? (item.value - kFirstFontItem) / 1000
                                 : -1;
            // The first three of a list leave the count at 3 or less; the fourth makes it 4 and is
            // dropped.
            return list >= 0 && ++offered[list] > kFontsTried;
        });
        return items;
    }

    MString bankPath_;
    MString testPath_ = pathOf("Quiz.tst");
    ChangeCounter counter_;
    std::optional<CarefulUser> user_;
    // Gathered over the whole run, so that one failure names all idle items.
    std::vector<std::string> dead_;
    std::vector<std::string> switchedParts_; ///< what a switch changed before it was put back
};

TEST_P(EveryMenuItemTest, EachEnabledItemAndButtonDoesSomething) {
    for (const std::string_view toolbarName : kToolbars) {
        auto* toolbar = mainWindow().window().find<kit::Toolbar>(toolbarName);
        if (!toolbar || !toolbar->isShown()) continue;
        for (const kit::Id button : toolbar->itemIds()) {
            // Asked when the button's turn comes, since an earlier button may have changed what is
            // enabled or shown.
            if (!toolbar->isItemEnabled(button) || !toolbar->isItemShown(button)) continue;
            const std::string name = std::string{toolbarName} + " button " + std::to_string(button.value) + " " +
                                     kit::Text{toolbar->itemTip(button)}.utf8();
            SCOPED_TRACE(name);
            const std::vector<std::string> shown =
                tryItem(name, toolbar->isItemDown(button), [&] { user_->clickTool(toolbarName, button); });
            // A button reaches the pane that its menu item reaches: Print prints the document, also from the library.
            if (button.value == kPrintButton) {
                EXPECT_THAT(shown,
                            Contains(GetParam().place == Place::Testbank ? "dialog CBookPrint" : "dialog CExamPrint"));
            }
        }
    }

    const std::vector<kit::Id> items = enabledItems();
    // With no items the loop below would do nothing and the test would pass without trying a menu.
    ASSERT_FALSE(items.empty());
    for (const kit::Id item : items) {
        // An earlier item may have left a state in which this one no longer applies.
        if (!user_->isMenuItemEnabled(item)) continue;
        SCOPED_TRACE("menu item " + std::to_string(item.value));
        kit::Menu& bar = *mainWindow().window().menuBar();
        // Label and check mark are read before the item is chosen, for the comparison that tells a
        // switch.
        const std::u16string label = bar.label(item);
        const bool checked = bar.isChecked(item);
        // Choosing what is in effect already, such as the font of the text, may leave everything as it was.
        tryItem("menu item " + std::to_string(item.value) + " " + kit::Text{label}.utf8(), checked, [&] {
            user_->chooseMenu(item);
            // A switch is put back, so that the items after it find the view that they were tried in.
            if (user_->isMenuItemEnabled(item) && (bar.label(item) != label || bar.isChecked(item) != checked)) {
                const Snapshot switched = take();
                user_->chooseMenu(item);
                // Compares the view after putting back with the switched one, which yields just
                // the parts that the switch governs.
                switchedParts_ = differences(take(), switched);
            }
        });
    }

    std::string list;
    // One line for each idle item, shown only if the expectation fails.
    for (const std::string& each : dead_) list += "\n  " + each;
    EXPECT_TRUE(dead_.empty()) << "enabled, yet did nothing:" << list;
}

INSTANTIATE_TEST_SUITE_P(, EveryMenuItemTest, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<State>& info) { return std::string{info.param.name}; });

} // namespace
} // namespace quillet::test
