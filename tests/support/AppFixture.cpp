#include "support/AppFixture.h"

#include "model/prefs/Preferences.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Window.h"

namespace quillet::test {

void AppFixture::launch(bool libraryIsEmpty) {
    application_.reset();
    // A library without testbanks makes the program offer to look for them on the disks.
    if (libraryIsEmpty) ui.expectDialog("DFindTestbanks", [this] { ui.press("Escape"); });
    application_.emplace().open();
    kit::handlePendingEvents();
}

VDocumentWindow& AppFixture::open(const MString& path) {
    if (!application_) launch();
    kit::openDocuments({path.toUtf8()});
    // The file arrives as an event, and may be opened only after others.
    ui.waitUntil([this] { return dynamic_cast<VDocumentWindow*>(mainWindow().paneWindow(VMainWin::Pane::Document)); });
    return documentWindow();
}

namespace {

/// The windows still open, the front one first, for the message of a Quit that did not end the program.
std::string openWindowNames() {
    std::string names;
    for (const kit::Window* window : kit::allWindows())
        names += (names.empty() ? "" : ", ") + window->name() + (window->isRunningModal() ? " (modal)" : "");
    return names;
}

} // namespace

void AppFixture::quit() {
    ui.chooseMenu(Cmd::Quit);
    EXPECT_EQ(VMainWin::instance(), nullptr) << "Quit was held by: " << openWindowNames();
    application_.reset();
}

void AppFixture::printForms(int forms) {
    ui.expectDialog("CExamPrint", [&] {
        ui.enter("CSTEd3", MString{forms});
        ui.click("CPButPrint");
    });
    ui.press("Ctrl+P");
}

void EditingAppFixture::SetUp() {
    launch();
    setPreference(Pref::TestbankEditingDisabled, 0);
}

void AppFixture::startNewTestbank(const MString& path) {
    ui.expectDialog("CPrefs", [this] {
        ui.click("RBEnableTestbankEdit");
        ui.press("Return");
    });
    ui.chooseMenu(Cmd::Preferences);
    ui.expectChooser(path.toUtf8());
    ui.expectDialog("CBookLevels", [this] { ui.press("Return"); });
    ui.expectDialog("CBookSetup", [this] { ui.press("Return"); });
    ui.chooseMenu(Cmd::NewTestbank);
    ui.settle();
}

} // namespace quillet::test
