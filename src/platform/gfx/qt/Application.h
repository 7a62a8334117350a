#pragma once

class QApplication;

namespace quillet::gfx::qt {

/// The process's Qt application, made on first use when nobody has made one; fonts, the clipboard and printers need
/// it. The numeric locale stays "C".
QApplication& ensureApplication();

} // namespace quillet::gfx::qt
