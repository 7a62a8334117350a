#pragma once

#include "commands/printing/BookPrinting.h"

/// Part of a testbank, set as the pages of a book or written for a typesetter.
namespace quillet {

class MBook;
class PrintRun;

struct CameraCopyOptions {
    BookParts parts = BookParts::Both;
    bool consecutiveNumbers = false; ///< From `firstQuestion`, in place of the testbank's own.
    int firstQuestion = 1;
    bool titles = true;
    bool emptyDescriptors = false;

    // On paper
    int firstPage = 1;
    int troughing = 0;          ///< The room for the binding, in points.
    bool endsOnEvenPage = true; ///< Questions and key each get a blank last page where they need one.
    bool chapterHeader = true;  ///< On the first page, in place of the running header.
    bool groupMatching = false;

    // In an RTF file
    bool rtfLayout = true;
    bool rtfGroupMatching = false;
    bool rtfFullResolution = false;
    bool rtfHideExplanations = false;
    bool rtfMarkPinned = false; ///< "C!" in place of "C)".
    bool rtfAlternates = false; ///< A bimodal question is followed by its short-answer form.

    /// As they were last chosen.
    static CameraCopyOptions fromPreferences();
    void storeInPreferences() const;
};

/// `selection` is a `printableSelection`.
bool printCameraCopy(MBook& book, const NodeList& selection, const CameraCopyOptions& options, PrintRun& run);
/// False when it was cancelled, or failed and said so.
bool writeCameraCopyRtf(MBook& book, const NodeList& selection, const CameraCopyOptions& options, const MString& path);

} // namespace quillet
