#pragma once

#include "platform/gfx/printing/PdfPages.h"
#include "platform/os/Bytes.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillet::gfx {

/// Where a writer thread draws its pages: made, used and destroyed on that thread.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void add(const PageMarks& page) = 0;
    /// Once, after the last page.
    [[nodiscard]] virtual Bytes finish() = 0;
};

/// Called on the writer thread.
using PageSinkMaker = std::function<std::unique_ptr<PageSink>()>;

/// Draws finished pages on a thread of its own, in the order they are handed on, so that the next pages can be laid
/// out meanwhile. At most `kWaitingPages` pages wait for it, and handing on a page waits while they do: enough for the
/// pages of a form that are drawn in one go, while the writer draws them on as the next form is laid out, and few
/// enough that memory holds a megabyte of marks or so. Its thread is one that an earlier writer used, when one is idle,
/// and the fonts that thread opened are used again.
///
/// The writer thread reads the marks it is given, their pictures and images, and the typefaces and glyph sources of
/// their fonts, which measuring their text has filled in already; it draws with fonts of its own (`ThreadFonts`).
/// Everything else is the calling thread's, and one thread calls `add` and `finish`.
///
/// Dropped before `finish`, it stops the writer, which leaves the pages still waiting undrawn and finishes nothing.
class PageWriterThread {
public:
    static constexpr std::size_t kWaitingPages = 16;

    explicit PageWriterThread(PageSinkMaker makeSink);
    PageWriterThread(const PageWriterThread&) = delete;
    PageWriterThread& operator=(const PageWriterThread&) = delete;
    ~PageWriterThread();

    /// Hands on the next page. Throws what the writer failed with, once it has failed.
    void add(PageMarks page);
    /// An empty page to draw the next on: the room of a page that the writer has drawn, when one has come back, emptied
    /// now, so that the next page's marks are written over memory that emptying it has just read instead of new memory.
    [[nodiscard]] PageMarks blankPage();
    /// Once, after the last page: waits for the writer and answers what its sink made. Throws what the writer failed
    /// with.
    [[nodiscard]] Bytes finish();

private:
    void write(const PageSinkMaker& makeSink);
    /// Hands back the page that was drawn and waits for the next; false once there are none left to draw.
    bool next(PageMarks& page);
    bool stopped();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<PageMarks> waiting_; ///< under `lock_`, as are the five below
    /// Pages that were drawn, to be freed by the caller's thread, which allocated them: freeing what another thread
    /// allocates makes both wait for the allocator.
    std::vector<PageMarks> drawn_;
    bool lastAdded_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
    Bytes made_;
    std::future<void> ended_; ///< of the writer's task; taken once it is waited for
    /// The calling thread's: pages that came back drawn, the latest last, for `blankPage`; at most `kSparePages`.
    std::vector<PageMarks> spares_;
    static constexpr std::size_t kSparePages = 4;
};

/// Makes a PDF document of the pages on sheets of `setup`'s paper, as `pdfOf` does.
[[nodiscard]] PageSinkMaker pdfSink(const PageSetup& setup, const std::string& title);

} // namespace quillet::gfx
