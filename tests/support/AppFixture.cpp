#include "support/AppFixture.h"

#include "commands/files/OpenCommands.h"
#include "library/Library.h"
#include "platform/kit/EventLoop.h"

namespace quillet::test {

void AppFixture::launch() {
    application_.reset();
    // With no testbank in the library, start-up offers to search the disks for some.
    openLibraryDocument();
    if (countLibraryTestbanks() == 0) ui.expectDialog("DFindTestbanks", [this] { ui.click("CPButCancel"); });
    application_.emplace().open();
    kit::handlePendingEvents();
}

VDocumentWindow& AppFixture::open(const MString& path) {
    if (!application_) launch();
    // What the kit hands on once every handler has returned, which a test never sees while it runs.
    openDocumentFile(path);
    kit::handlePendingEvents();
    return documentWindow();
}

void AppFixture::quit() {
    ui.chooseMenu(Cmd::Quit);
    EXPECT_EQ(VMainWin::instance(), nullptr);
    application_.reset();
}

} // namespace quillet::test
