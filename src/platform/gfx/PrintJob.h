#pragma once

#include "platform/gfx/PageSetup.h"
#include "platform/gfx/Port.h"
#include "platform/os/Bytes.h"

#include <memory>
#include <string>

namespace quillet::gfx {

/// One document on its way to a printer or a PDF file. Text stays text, with its fonts embedded.
///
/// A job that is destroyed before `finish` is cancelled: nothing is printed and no file is touched.
///
/// A PDF's pages are written on another thread, each once the next is begun, while the caller draws on; a failure
/// there is thrown by a later `beginPage` or by `finish`. The job and its port are the calling thread's.
class PrintJob {
public:
    /// Throws `Failure` when the destination cannot be opened.
    PrintJob(const PageSetup& setup, const PrintSettings& settings, const std::string& title);
    ~PrintJob();

    /// Starts the next page and answers its port, in a fresh state, with (0, 0) at the corner of the sheet. It is the
    /// same port for every page and lives as long as the job.
    Port& beginPage();

    /// Hands the pages to the printer, or replaces the file; once. Throws `Failure` when that fails.
    void finish();

    /// Whether the job goes to a PDF file; only such a job takes the two below.
    [[nodiscard]] bool writesPdf() const;
    /// Instead of `finish`: answers the PDF document of the pages, and touches no file.
    [[nodiscard]] Bytes finishInMemory();
    /// Puts the pages of a document that `finishInMemory` of a job with the same settings answered after those begun
    /// so far; the next page begun follows them.
    void addDocument(Bytes pdf);

private:
    class Pages;
    std::unique_ptr<Pages> pages_;
};

} // namespace quillet::gfx
