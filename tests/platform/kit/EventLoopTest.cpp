/*
 * Runs the kit's event loop, alerts and file choosers against real Qt widgets. A modal window, an
 * alert or a chooser blocks the call that opens it, so a test first sets a timer that fires inside
 * that nested loop and looks at, answers or closes whatever is in front, and only then makes the
 * call. setUser decides who answers: a scripted user, the desktop with its real dialogs, or
 * nobody. That setting, like the handlers and hooks, outlasts a single call, so tests put it back
 * before they return.
 */
#include "platform/kit/Choosers.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/TempFolder.h"
#include "support/TestResources.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <csignal>
#include <functional>
#include <map>
#include <string>

namespace quillet::kit {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(EventLoopTest, TimersAndHooksRunInAModalLoopWhileDocumentsWait) {
    test::WindowDriver ui;
    test::addResource("Waiting.window.json", R"({"column": [{"field": "Name"}]})");
    const auto window = loadWindow("Waiting");
    std::vector<std::string> heard;
    setOpenDocumentHandler([&](const std::string& path) { heard.push_back(path); });
    // A message for which the hook answers true goes no further, so of the typed axb only ab
    // reaches the field.
    setEventHook([](Message& message) { return message.character == u'x'; });
    Timer timer;
    setIdleHook([&] {
        // The hook runs inside the modal loop and takes itself off first, so these steps happen
        // once; the timer it starts then ends the loop with 7.
        setIdleHook(nullptr);
        openDocuments({"/quiz.tst"});
        ui.type("axb");
        timer.startOnce(1ms, [&] { window->endModal(7); });
    });

    User* script = setUser(nullptr);
    EXPECT_EQ(window->runModal(), 7);
    setUser(script);
    EXPECT_EQ(window->get<TextField>("Name").text(), u"ab");
    // The document was asked for while the window was modal, so it must still be waiting now;
    // settling, with no modal window left, lets it through.
    EXPECT_THAT(heard, IsEmpty());
    ui.settle();
    EXPECT_THAT(heard, ElementsAre("/quiz.tst"));
    setEventHook(nullptr);
    setOpenDocumentHandler(nullptr);
}

TEST(EventLoopTest, ARequestToEndClosesTheDialogsThatAreOpenAndIsAnsweredOnceTheirHandlersReturn) {
    test::WindowDriver ui;
    test::addResource("Asking.window.json", R"({"column": [{"field": "Name"}]})");
    const auto window = loadWindow("Asking");
    std::vector<std::string> heard;
    // Notes whether a modal window was still up when the request was answered, which tells an
    // answer that came too early from a right one.
    setEndRequestHandler([&] { heard.push_back(QApplication::activeModalWidget() ? "over a window" : "ended"); });
    User* script = setUser(&desktopUser());
    Timer timer, giveUp;
    // The signal is raised from a timer, so it arrives while runModal is running below. An answer
    // of 0 then means that the request closed the window; 7 would mean that five seconds passed
    // and giveUp had to.
    timer.startOnce(1ms, [] { std::raise(SIGTERM); });
    giveUp.startOnce(5s, [&] { window->endModal(7); });

    // The request comes while the window asks, and again while the alert that follows it asks.
    const int answer = window->runModal();
    // The window has closed, but the code that ran it has not returned to the event loop, so the
    // request must still be unanswered.
    EXPECT_THAT(heard, IsEmpty());
    timer.startOnce(1ms, [] { std::raise(SIGTERM); });
    giveUp.startOnce(5s, [] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            alert->buttons().first()->click();
    });
    EXPECT_FALSE(askOkCancel("Delete?"));
    setUser(script);

    EXPECT_EQ(answer, 0);
    ui.waitUntil([&] { return !heard.empty(); });
    EXPECT_THAT(heard, ElementsAre("ended"));
    setEndRequestHandler(nullptr);
}

TEST(EventLoopTest, FlushingRepaintsAndDoesNothingElse) {
    test::WindowDriver ui;
    Window window;
    auto& canvas = window.add<Canvas>("Canvas");
    canvas.setRect({0, 0, 50, 50});
    window.show();
    ui.settle();
    std::vector<std::string> heard;
    canvas.onDraw([&](gfx::Port&, const gfx::Rect&) { heard.push_back("drawn"); });
    Timer timer;
    // Timer and posted call are both due before the flush, yet must stay queued: only the drawing
    // may be in the list afterwards. The wait at the end sees them arrive, which makes three
    // entries.
    timer.startOnce(0ms, [&] { heard.push_back("timer"); });
    post([&] { heard.push_back("posted"); });
    canvas.invalidate();
    flushUpdates();
    EXPECT_THAT(heard, ElementsAre("drawn"));
    ui.waitUntil([&] { return heard.size() == 3; });
}

TEST(EventLoopTest, ASecondStartHandsItsFilesToTheFirst) {
    test::WindowDriver ui;
    std::vector<std::string> opened;
    setOpenDocumentHandler([&](const std::string& path) { opened.push_back(path); });
    const test::TempFolder settings;
    // The settings folder is what the two starts have in common. The first takes it; the second,
    // here in the same process, answers false after handing over its paths, which arrive through
    // the event loop and so need the wait.
    ASSERT_TRUE(becomeOnlyInstance(settings.path(), {}));
    // A space and a letter outside ASCII check that paths are neither split nor garbled on the
    // way.
    EXPECT_FALSE(becomeOnlyInstance(settings.path(), {"/a b.tst", "/ü.bok"}));
    ui.waitUntil([&] { return opened.size() == 2; });
    EXPECT_THAT(opened, ElementsAre("/a b.tst", "/ü.bok"));
    setOpenDocumentHandler(nullptr);
}

TEST(AlertTest, ButtonsGiveTheirNamedAnswersAndNobodyCancels) {
    {
        test::ScriptedUser user;
        for (const auto& [button, answer] :
             {std::pair{"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}}) {
            user.expectAlert("Save", button);
            EXPECT_EQ(askYesNoCancel("Save?"), answer);
        }
    }
    User* earlier = setUser(nullptr);
    // With no user there is nobody to wait for: the question counts as cancelled and the chooser
    // gives no path.
    EXPECT_FALSE(askOkCancel("Delete?"));
    EXPECT_EQ(chooseFileToSave({}), std::nullopt);
    setUser(earlier);
    // Patterns are separated by spaces and ignore letter case, so *.BOS takes Algebra.bos.
    EXPECT_TRUE((FileFilter{"Testbanks", "*.bok *.BOS"}.matches("/books/Algebra.bos")));
    // Only the last part of the path counts: the folder is called a.bok, but the file is notes.
    EXPECT_FALSE((FileFilter{"Testbanks", "*.bok"}.matches("/a.bok/notes")));
}

TEST(ChooserTest, AChooserGivenNoPlaceOpensInTheDocumentsFolder) {
    test::WindowDriver ui;
    os::createFolders(os::documentsFolder());
    std::string shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = chooser->directory().absolutePath().toStdString();
            chooser->reject();
        }
    });
    // Looks every 20 ms, as the moment at which the chooser appears is not known; looks before
    // that find no chooser and do nothing.
    look.start(20);
    User* script = setUser(&desktopUser());
    EXPECT_EQ(chooseFileToOpen({.prompt = "Import questions."}), std::nullopt);
    setUser(script);
    EXPECT_EQ(shown, os::canonicalPath(os::documentsFolder()));
}

TEST(ChooserTest, ANameWithDoubleQuotesIsSavedAndOpenedAsItWasTyped) {
    test::WindowDriver ui;
    const test::TempFolder folder;
    // Held by reference in the timer's function, so that changing it between the two choosers
    // changes what the same timer types.
    std::string typed;
    QTimer type;
    QObject::connect(&type, &QTimer::timeout, [&typed] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // fileNameEdit is the name Qt gives to the name field inside its own dialog; the look only
        // works while the chooser is that dialog and not the system's.
        auto* name = chooser ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return;
        name->setText(QString::fromStdString(typed));
        QTest::keyClick(name, Qt::Key_Return);
    });
    type.start(20);
    User* script = setUser(&desktopUser());
    const FileRequest request{.start = folder.path(), .filters = {{"Testbanks", "*.bok"}}};

    // Qt reads double quotes in this field as marks around several names. Here they belong to the
    // name, and the extension of the filter is added: Unit "Final" 'B' becomes Unit "Final"
    // 'B'.bok.
    typed = "Unit \"Final\" 'B'";
    const std::string path = folder / "Unit \"Final\" 'B'.bok";
    EXPECT_EQ(chooseFileToSave(request), path);
    os::writeFile(path, asBytes("bank"));
    typed = path;
    EXPECT_EQ(chooseFileToOpen(request), path);
    setUser(script);
}

TEST(ChooserTest, ANameThatIsCompletedToAFoldersNameOpensTheFolderInsteadOfReplacingIt) {
    test::WindowDriver ui;
    const test::TempFolder folder;
    const std::string unit = folder / "Unit.bok";
    os::createFolders(unit);
    QTimer type;
    QObject::connect(&type, &QTimer::timeout, [&] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            return question->buttons().first()->click();
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = chooser ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return;
        // Two rounds are needed. Unit is completed to Unit.bok, which is a folder, so the first
        // Return opens it; the next look finds the chooser inside and types Quiz, which ends as
        // Unit.bok/Quiz.bok. Files are compared rather than path texts, as one folder may be
        // written in several ways.
        const bool inUnit = os::isSameFile(chooser->directory().absolutePath().toStdString(), unit);
        name->setText(inUnit ? "Quiz" : "Unit");
        QTest::keyClick(name, Qt::Key_Return);
    });
    type.start(20);
    User* script = setUser(&desktopUser());
    EXPECT_EQ(chooseFileToSave({.start = folder.path(), .filters = {{"Testbanks", "*.bok"}}}), unit + "/Quiz.bok");
    setUser(script);
    EXPECT_TRUE(os::isFolder(unit));
}

// A test exported again proposes the name of its earlier folder: one Save replaces it once that is confirmed, where Qt
// would open it. The name of a file, or of a place that is not there, is refused and the chooser stays.
TEST(ChooserTest, AChooserOfAFolderToMakeTakesAFoldersNameAndRefusesAFileOrAMissingPlace) {
    // Bounds the looks spent waiting for the list to show its two entries; after that the test
    // goes on without them instead of hanging.
    constexpr int kMostLooks = 100;
    test::WindowDriver ui;
    const test::TempFolder folder;
    os::createFolders(folder / "Unit1");
    os::writeFile(folder / "index.htm", asBytes("<html>"));
    // One name is used for each Save and one reply for each alert. Unit1 is met with No, index.htm
    // and the missing place are refused and acknowledged with OK, and Unit1 again gets Yes, which
    // ends the chooser.
    std::vector<std::string> names = {"Unit1", "index.htm", folder / "gone/Unit1", "Unit1"};
    std::vector<std::string> replies = {"No", "OK", "OK", "Yes"};
    std::vector<std::string> seen; // the button's label at each Save, and each alert
    int looks = 0;
    // mouseClick does not return until the alert it brings up is answered, so the flag keeps later
    // looks from clicking Save again in the meantime.
    bool clicking = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (auto* alert = qobject_cast<QMessageBox*>(front)) {
            seen.push_back(alert->text().toStdString());
            for (QAbstractButton* button : alert->buttons())
                if (button->text().remove(u'&').toStdString() == replies.front()) button->click();
            replies.erase(replies.begin());
            return;
        }
        auto* chooser = qobject_cast<QFileDialog*>(front);
        auto* list = chooser ? chooser->findChild<QTreeView*>() : nullptr;
        auto* buttons = chooser ? chooser->findChild<QDialogButtonBox*>() : nullptr;
        if (!list || !buttons || names.empty() || clicking) return;
        // Qt reads the folder in the background and names its button again once it has.
        if (list->model()->rowCount(list->rootIndex()) < 2 && ++looks < kMostLooks) return;
        // Typing a name drops the entry chosen before, as Qt does while the field has the keyboard.
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        // A proposed Unit1 already in the field is left as it came, so the first Save tests the
        // proposal itself.
        if (name->text().toStdString() != names.front()) {
            list->clearSelection();
            name->setText(QString::fromStdString(names.front()));
        }
        names.erase(names.begin());
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        // Qt calls this button Open while a folder is chosen; the label is recorded to show that
        // it stays Save.
        seen.push_back(save->text().remove(u'&').toStdString());
        // Clicked once this look is over: the alerts that it brings up are answered by later looks.
        clicking = true;
        QTimer::singleShot(0, save, [save, &clicking] {
            QTest::mouseClick(save, Qt::LeftButton);
            clicking = false;
        });
    });
    step.start(20);
    User* script = setUser(&desktopUser());
    EXPECT_EQ(chooseFileToSave({.start = folder.path(), .name = "Unit1", .makesFolder = true}), folder / "Unit1");
    setUser(script);
    EXPECT_THAT(seen, ElementsAre("Save", "Unit1 already exists. Do you want to replace it?", "Save",
                                  "index.htm is a file. Choose a name for a folder of its own.", "Save",
                                  "The folder " + folder / "gone" + " does not exist.", "Save",
                                  "Unit1 already exists. Do you want to replace it?"));
    EXPECT_TRUE(os::isFolder(folder / "Unit1"));
}

TEST(ChooserTest, TheTypeShownFirstIsThatOfTheProposedName) {
    test::WindowDriver ui;
    const test::TempFolder folder;
    std::vector<std::string> shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown.push_back(chooser->selectedNameFilter().section(u' ', 0, 0).toStdString());
            chooser->reject();
        }
    });
    look.start(20);
    User* script = setUser(&desktopUser());
    const std::vector<FileFilter> filters = {{"Guides (*.BOS)", "*.BOS"}, {"Testbanks (*.BOK)", "*.BOK"}};
    // The extension picks the type whatever its letter case, so Bio_1.bos gets Guides. Without
    // one, the first filter stays.
    for (const char* name : {"Bio_1.BOK", "Bio_1.bos", "Bio_1"})
        EXPECT_EQ(chooseFileToSave({.start = folder.path(), .name = name, .filters = filters}), std::nullopt);
    setUser(script);
    EXPECT_THAT(shown, testing::ElementsAre("Testbanks", "Guides", "Guides"));
}

TEST(ChooserTest, AProposedNameKeepsItsOwnExtensionUnderTheTypeOfAllFiles) {
    test::WindowDriver ui;
    const test::TempFolder folder;
    std::string shown;
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&shown] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = chooser ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return;
        shown = name->text().toStdString();
        QTest::keyClick(name, Qt::Key_Return);
    });
    accept.start(20);
    User* script = setUser(&desktopUser());
    // The pattern *.* names no extension that could be added, so the name must come through
    // unchanged, both in the field and in the answer.
    const FileRequest request{.start = folder.path(), .name = "Export.txt", .filters = {{"All files (*.*)", "*.*"}}};
    EXPECT_EQ(chooseFileToSave(request), folder / "Export.txt");
    setUser(script);
    EXPECT_EQ(shown, "Export.txt");
}

/// While it lives, the list of files of the chooser that runs is shown to `look` again and again, until `look` answers
/// true or has looked long enough; then the chooser is cancelled.
class ChooserListWatch {
public:
    // Must be built before the call that opens the chooser, because that call returns only once
    // the chooser is closed. The timer's function keeps this object's address; the QTimer member
    // rules out copying the object, and ends the looks along with it.
    explicit ChooserListWatch(std::function<bool(QTreeView&)> look) : look_(std::move(look)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* list = chooser ? chooser->findChild<QTreeView*>() : nullptr;
            // Failed looks are counted only while a list is there, so a chooser slow to open does
            // not use up the limit. At 20 ms apart, 150 looks allow about three seconds.
            if (list && (look_(*list) || ++looks_ > kMostLooks)) chooser->reject();
        });
        timer_.start(20);
    }

private:
    static constexpr int kMostLooks = 150;

    std::function<bool(QTreeView&)> look_;
    QTimer timer_;
    int looks_ = 0;
};

TEST(ChooserTest, AChoosersListShowsTheSizeKindAndDateOfAFileWhole) {
    test::WindowDriver ui;
    const std::string folder = os::documentsFolder();
    os::createFolders(folder);
    const std::uint8_t content[] = {'B'};
    os::writeFile(folder + "/Algebra.BOK", content);
    std::vector<int> cut;
    bool seen = false;
    const ChooserListWatch watch{[&](QTreeView& list) {
        seen = list.model()->rowCount(list.rootIndex()) > 0;
        // Each look starts afresh, since columns may still be widening; what remains at the end
        // are the columns of the last look.
        cut.clear();
        for (int column = 1; seen && column < list.header()->count(); ++column) {
            const QModelIndex file = list.model()->index(0, column, list.rootIndex());
            if (list.header()->sectionSize(column) < list.sizeHintForIndex(file).width()) cut.push_back(column);
        }
        return seen && cut.empty();
    }};
    User* script = setUser(&desktopUser());
    EXPECT_EQ(chooseFileToOpen({.prompt = "Open a testbank.", .start = folder}), std::nullopt);
    setUser(script);
    EXPECT_TRUE(seen);
    EXPECT_THAT(cut, IsEmpty()) << "columns cut short";
}

TEST(ChooserTest, AFileOfTheChoosersTypeIsCalledByThatTypesName) {
    test::WindowDriver ui;
    const test::TempFolder folder;
    // What a saved test begins with: the first entry of a zip archive.
    const std::uint8_t zipped[] = {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    os::writeFile(folder / "Unit 3 quiz.tst", zipped);
    os::createFolders(folder / "Old tests");
    std::map<std::string, std::string> kinds;
    const ChooserListWatch watch{[&](QTreeView& list) {
        constexpr int kKindColumn = 2;
        const QAbstractItemModel& model = *list.model();
        for (int row = 0; row < model.rowCount(list.rootIndex()); ++row)
            kinds[model.index(row, 0, list.rootIndex()).data().toString().toStdString()] =
                model.index(row, kKindColumn, list.rootIndex()).data().toString().toStdString();
        return kinds.size() == 2;
    }};
    User* script = setUser(&desktopUser());
    // The kind expected for the file is the filter's name without the pattern in brackets, even
    // though its content begins like a zip archive.
    const FileRequest request{
        .start = folder.path(), .name = "Unit 4 quiz.tst", .filters = {{"Quillet Test (*.tst)", "*.tst"}}};
    EXPECT_EQ(chooseFileToSave(request), std::nullopt);
    setUser(script);
    EXPECT_EQ(kinds["Unit 3 quiz.tst"], "Quillet Test");
    EXPECT_EQ(kinds["Old tests"], "Folder");
}

std::unique_ptr<Window> showActiveWindow(test::WindowDriver& ui) {
    test::addResource("Asking.window.json", R"({"column": [{"field": "Name"}]})");
    auto window = loadWindow("Asking");
    window->activate();
    ui.settle();
    return window;
}

TEST(AlertTest, TheWindowUnderAnAnsweredAlertIsActiveAgainSoItsKeysWork) {
    test::WindowDriver ui;
    const auto window = showActiveWindow(ui);
    ASSERT_TRUE(window->isActive());

    QTimer::singleShot(50, [] {
        if (QWidget* alert = QApplication::activeModalWidget()) alert->close();
    });
    User* script = setUser(&desktopUser());
    EXPECT_FALSE(askOkCancel("Delete?"));
    setUser(script);
    ui.settle();
    EXPECT_TRUE(window->isActive());
    window->close();
}

TEST(AlertTest, BringingForwardAWindowThatADialogBlocksBringsTheDialogForward) {
    test::WindowDriver ui;
    const auto window = showActiveWindow(ui);

    // As a second start does when it hands over its files: first over an alert, then over a dialog of the kit's.
    std::vector<std::string> inFront;
    // Asks for the window that the dialog blocks and looks 100 ms later, when the activation has
    // had time to happen. Calling answer then ends the dialog; without it the blocking call would
    // not return.
    const auto bringForwardAndLook = [&](std::function<void()> answer) {
        window->activate();
        QTimer::singleShot(100, [&inFront, answer = std::move(answer)] {
            const QWidget* active = QApplication::activeWindow();
            inFront.push_back(!active                                       ? "nothing"
                              : active == QApplication::activeModalWidget() ? "the dialog"
                                                                            : "the window");
            answer();
        });
    };
    QTimer::singleShot(50, [&] { bringForwardAndLook([] { QApplication::activeModalWidget()->close(); }); });
    User* script = setUser(&desktopUser());
    EXPECT_FALSE(askOkCancel("Delete?"));
    setUser(script);

    test::addResource("Dialog.window.json", R"({"window": "dialog", "column": [{"field": "Name"}]})");
    const auto dialog = loadWindow("Dialog");
    QTimer::singleShot(50, [&] { bringForwardAndLook([&] { dialog->endModal(); }); });
    script = setUser(nullptr);
    dialog->runModal();
    setUser(script);

    EXPECT_THAT(inFront, ElementsAre("the dialog", "the dialog"));
    ui.settle();
    EXPECT_TRUE(window->isActive());
    window->close();
}

/// As a window that asks before it closes: the alert is answered, and the window closes at once.
void closeOnceAsked(Window& window) {
    QTimer::singleShot(50,
                       [] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->buttons()[0]->click(); });
    User* script = setUser(&desktopUser());
    EXPECT_TRUE(askYesNo("Close without saving?"));
    setUser(script);
    // Nothing may settle between the answer and this close: the activation that the closing alert
    // gives back may still be on its way when the window goes.
    window.close();
}

TEST(AlertTest, AWindowThatClosesOnceAnAlertOverItIsAnsweredLeavesTheKeyboardWithTheWindowNowInFront) {
    test::WindowDriver ui;
    const auto window = showActiveWindow(ui);
    test::addResource("Report.window.json", R"({"window": "document", "column": [{"field": "Name"}]})");
    test::addResource("Dialog.window.json", R"({"window": "dialog", "column": [{"field": "Name"}]})");
    const auto inFront = [] {
        const QWidget* active = QApplication::activeWindow();
        const auto* found = active ? dynamic_cast<Window*>(Native::ownerOf(active)) : nullptr;
        return found ? found->name() : "nothing";
    };

    const auto report = loadWindow("Report");
    report->activate();
    ui.settle();
    closeOnceAsked(*report);
    ui.settle();
    EXPECT_EQ(inFront(), "Asking");
    EXPECT_TRUE(window->isActive());

    // A dialog that another one opened hands the keyboard back to it, and that one to the window.
    const auto outer = loadWindow("Dialog");
    // Both dialogs come from the same resource, so a name of its own is what tells this one from
    // the inner.
    outer->setName("Outer");
    const auto inner = loadWindow("Dialog");
    std::vector<std::string> afterInner;
    // Timers nest as the dialogs do. Inside the outer dialog's loop the next timer is set first
    // and the inner dialog run after it; that timer closes the inner one, whose runModal returns,
    // and the front window is noted before the outer one is closed in the same way.
    QTimer::singleShot(50, [&] {
        QTimer::singleShot(50, [&] { closeOnceAsked(*inner); });
        inner->runModal();
        ui.settle();
        afterInner.push_back(inFront());
        closeOnceAsked(*outer);
    });
    User* script = setUser(nullptr);
    outer->runModal();
    setUser(script);
    ui.settle();
    EXPECT_THAT(afterInner, ElementsAre("Outer"));
    EXPECT_EQ(inFront(), "Asking");
    EXPECT_TRUE(window->isActive());
    window->close();
}

TEST(AlertTest, AMessageTallerThanTheScreenScrollsAndKeepsItsButtonOnTheScreen) {
    test::WindowDriver ui;
    const auto window = showActiveWindow(ui);
    std::string message = "The following files were installed:\n";
    for (int line = 0; line < 300; ++line) message += "\nhandout " + std::to_string(line) + ".pdf";
    bool reachable = false;
    QTimer::singleShot(50, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = alert->buttons().first();
        // The button's rectangle in screen coordinates must lie wholly in the available area,
        // which leaves out the desktop's own bars; a box as tall as its text would push it below.
        const QRect button{ok->mapToGlobal(QPoint{}), ok->size()};
        reachable = alert->screen()->availableGeometry().contains(button);
        ok->click();
    });
    User* script = setUser(&desktopUser());
    inform(message);
    setUser(script);
    EXPECT_TRUE(reachable);
    window->close();
}

} // namespace
} // namespace quillet::kit
