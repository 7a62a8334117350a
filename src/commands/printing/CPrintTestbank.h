#pragma once

#include "commands/printing/BookPrinting.h"
#include "commands/printing/CPrintCommand.h"

namespace quillet {

class MBook;

struct TestbankPrintOptions {
    /// Positions from 1; they count unless `selection` has nodes.
    int firstChapter = 1;
    int lastChapter = 1;
    NodeList selection{};
    BookParts parts = BookParts::Questions;
    bool headings = true;
    bool ruledHeadings = false;
    bool typeHeaders = false;
    bool correctFeedbackOnly = false;
    bool evaluatedAnswers = false;
    /// The outlines of the chapters in place of their questions.
    bool chapterOutlines = false;
};

/// The questions, then their key on pages of its own.
bool printTestbank(MBook& book, const TestbankPrintOptions& options, PrintRun& run);

/// Asks what is to be printed of the window's testbank, and prints it.
class CPrintTestbank final : public CPrintCommand {
public:
    explicit CPrintTestbank(VDocumentWindow& window) : CPrintCommand("Print Testbank", window) {}

private:
    bool prepare() override;
    bool print(PrintRun& run) override;

    TestbankPrintOptions options_;
};

} // namespace quillet
