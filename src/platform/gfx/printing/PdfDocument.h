#pragma once

#include "platform/gfx/PageSetup.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/gfx/marks/Renderer.h"
#include "platform/gfx/printing/PdfPages.h"
#include "platform/os/Bytes.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <optional>
#include <string>

class QPagedPaintDevice;

namespace quillet::gfx {

class ThreadFonts;

/// Draws pages on a paged device one after another, each mark as it comes. Throws `Failure` when the device refuses
/// a page.
class PageDrawer {
public:
    /// `fonts` as for `PageRenderer`.
    explicit PageDrawer(QPagedPaintDevice& device, ThreadFonts* fonts = nullptr);
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    void beginPage();
    void draw(const PageMarks& page) { renderer_.render(page); }
    /// Once, after the last page.
    void end();

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    PageRenderer renderer_;
    int pages_ = 0;
};

/// The bytes of a document as they are written, in one block that grows without being copied at the end.
class ByteSink final : public QIODevice {
public:
    /// Open for writing.
    ByteSink();

    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return static_cast<qint64>(bytes_.size()); }
    /// Once: the sink is empty afterwards.
    [[nodiscard]] Bytes take();

private:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char* data, qint64 length) override;

    Bytes bytes_;
};

/// A PDF document in memory, on sheets of one paper, drawn page by page on the thread that made it.
class PdfDocument {
public:
    /// `fonts` as for `PageRenderer`.
    PdfDocument(const PageSetup& setup, const std::string& title, ThreadFonts* fonts = nullptr);

    void beginPage() { drawer_->beginPage(); }
    void draw(const PageMarks& page) { drawer_->draw(page); }
    /// Once, when every page is drawn. Throws `Failure` when the writer fails.
    [[nodiscard]] Bytes finish();

private:
    ByteSink file_;
    QPdfWriter writer_;
    std::optional<PageDrawer> drawer_; ///< once the writer knows its paper
};

} // namespace quillet::gfx
