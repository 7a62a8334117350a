#include "support/AppFixture.h"

#include "platform/kit/EventLoop.h"

namespace quillet::test {

void AppFixture::launch() {
    application_.reset();
    application_.emplace().open();
    kit::handlePendingEvents();
}

VDocumentWindow& AppFixture::open(const MString& path) {
    if (!application_) launch();
    kit::openDocuments({path.toUtf8()});
    kit::handlePendingEvents();
    return documentWindow();
}

void AppFixture::quit() {
    ui.chooseMenu(Cmd::Quit);
    EXPECT_EQ(VMainWin::instance(), nullptr);
    application_.reset();
}

} // namespace quillet::test
