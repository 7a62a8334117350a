#pragma once

#include "platform/gfx/PageSetup.h"

#include <QPageLayout>
#include <QPrinter>

#include <memory>

namespace quillet::gfx {

[[nodiscard]] QPageLayout toPageLayout(const PageSetup& setup);
[[nodiscard]] PageSetup toPageSetup(const QPageLayout& layout);

/// Qt's printer for the destination and options of `settings`, without their page range.
[[nodiscard]] std::unique_ptr<QPrinter> makePrinter(const PrintSettings& settings, const PageSetup& setup);
/// The destination and options that a dialog left in the printer, without its page range.
[[nodiscard]] PrintSettings settingsOf(const QPrinter& printer);

} // namespace quillet::gfx
