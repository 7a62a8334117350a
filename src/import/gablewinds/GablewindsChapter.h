#pragma once

#include "import/gablewinds/GablewindsLines.h"
#include "model/base/Progress.h"
#include "util/MRefPtr.h"

#include <functional>
#include <optional>

namespace quillet {

class MBook;
class MNode;

/// The files of one chapter of Gablewinds study material, found beside the file that the user chose; each path is
/// empty when its file is missing or not wanted.
struct GablewindsFiles {
    MString chapterTitle, multipleChoice, shortAnswer, trueFalse, outline;
    /// Found but never read: what it holds is not known.
    MString testbankTitle;
    /// For coded files the glossary.
    MString vocabularyKey;
    MString vocabularyFirstHalf, vocabularySecondHalf;
    /// The digits of the chosen file's name.
    int chapterNumber = 0;
    /// How many of the files are read, for the progress.
    int found = 0;
};

/// The digits of the name, read as one number: "CH12" gives 12 and "B3CH4" 34; none give 0.
[[nodiscard]] int chapterNumberFromName(const MString& baseName);

/// Asks for a file of the chapter and looks for the others beside it, letting the user go on without each one that is
/// missing or choose again. Nothing when the user cancels the choice of a file.
[[nodiscard]] std::optional<GablewindsFiles> chooseGablewindsFiles(GablewindsLines::Form form);

/// Where the imported chapter goes: beside the chapter of the selection, or into it; at the end without one.
enum class ChapterPlacement { Before, After, Into };

struct GablewindsTarget {
    MRefPtr<MBook> book;
    MRefPtr<MNode> firstSelected{}, lastSelected{};
    ChapterPlacement placement = ChapterPlacement::After;
};

/// Reads the chapter's files into a chapter of the study guide, a section for each kind of question; a plain import
/// leaves out a section that stays empty. Answers the chapter, new or not.
MRefPtr<MNode> importGablewindsChapter(const GablewindsFiles& files, const GablewindsTarget& target,
                                       GablewindsLines::Form form, std::function<void(const MString&)> tell,
                                       Progress& progress = noProgress());

} // namespace quillet
