#include "platform/gfx/qt/Application.h"

#include <QApplication>

#include <clocale>

namespace quillet::gfx::qt {

QApplication& ensureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static char name[] = "quillet";
        static char* arguments[] = {name, nullptr};
        static int argumentCount = 1;
        // Never destroyed: static objects that hold Qt resources may go in any order.
        [[maybe_unused]] static auto* const application = new QApplication(argumentCount, arguments);
        std::setlocale(LC_NUMERIC, "C"); // Qt has just taken on the user's locale
    }
    return *qApp;
}

DialogOwner::~DialogOwner() {
    if (window_ && window_->isVisible()) window_->activateWindow();
}

} // namespace quillet::gfx::qt
