#pragma once

#include <QPointer>
#include <QWidget>

class QApplication;

namespace quillet::gfx::qt {

/// The process's Qt application, made on first use when nobody has made one; fonts, the clipboard and printers need
/// it. The numeric locale stays "C".
QApplication& ensureApplication();

/// The window that a modal dialog of Qt's own stands over. When the dialog is done it is made active again, so that
/// its keys work: not every window manager hands them back, and without one nobody does.
class DialogOwner {
public:
    explicit DialogOwner(QWidget* window) : window_(window) {}
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    [[nodiscard]] QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};

} // namespace quillet::gfx::qt
