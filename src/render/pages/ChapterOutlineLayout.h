#pragma once

#include "render/pages/BookLayout.h"

namespace quillet {

class MBook;

/// The outlines of a testbank's chapters on pages: the testbank's name above the first chapter, then for each
/// chapter its label and name and each entry of its outline as a numbered title ("IV. Fractions") over its text.
/// A text longer than the room left goes on over the next pages. Each page is headed by the chapter it shows.
class ChapterOutlineLayout final : public BookLayout {
public:
    /// Chapters by their positions from 1.
    ChapterOutlineLayout(LayoutHost& host, int firstChapter, int lastChapter);

private:
    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;

    int firstChapter_;
    int lastChapter_;
    int chapterShown_ = 0;
};

/// What a header field names for the chapter at `chapterIndex` below the testbank's root: for "Chapter-Title",
/// case ignored, its name without tabs and with single spaces; for any other field "Unknown Field".
MString resolveChapterField(const MBook& book, int chapterIndex, const MString& fieldName);

} // namespace quillet
