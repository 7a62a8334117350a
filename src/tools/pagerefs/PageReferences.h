#pragma once

#include "model/outline/MNode.h"
#include "util/MString.h"

#include <functional>
#include <variant>
#include <vector>

/// The page references of a testbank's questions, which point into the textbook, moved in bulk: written to a text
/// file with a line for each chapter and section, read back into part of the testbank, and shifted by a number of
/// pages when the textbook has a new edition.
///
/// The file is Mac OS Roman: the testbank's short name, "N Chapters", the date, then for each chapter and section,
/// in outline order and indented two blanks a level below the chapter, its designation (its label after the first
/// blank, such as "1.2"), its name in double quotes and, when its first child is a question, that question's page
/// reference as <PAGEREF="p. 12"/> ("EMPTY" for none). Lines are written with CR ends; CR, LF and CR LF are read.
namespace quillet {

class MBook;

/// The longest page reference that a question keeps.
inline constexpr int kLongestPageReference = 16;

/// The file's lines for the whole testbank.
[[nodiscard]] std::vector<MString> pageReferenceLines(MBook& book);

/// What reading a file into the selection may ask, and what it must say.
struct PageReferenceImportUser {
    enum class Rename { Yes, No, Cancel };
    /// The line's name differs from the node's.
    std::function<Rename(const MString& question)> askRename;
    std::function<void(const MString& message)> tell;
};

/// Reads the lines of a file into the selected chapters and sections, each found by its designation further down the
/// file; a section whose first child is a question gives every question directly in it the page reference (unless it
/// says "EMPTY"). Stops, after telling the user why, at a file of another testbank, a missing designation or a value
/// that is empty or too long; what was applied before stays. False when it stopped.
bool importPageReferences(MBook& book, const std::vector<MString>& lines, const NodeList& selection,
                          const PageReferenceImportUser& user);

/// Why a page reference cannot be shifted.
enum class OffsetProblem { Illegal, TooLong };

/// Adds `offset` to every run of digits in the page reference: "12-15" shifted by 3 gives "15-18". Illegal when a
/// number would fall below 1.
[[nodiscard]] std::variant<MString, OffsetProblem> offsetPageReference(const MString& reference, int offset);

/// Every question at or below the selected nodes, each once even when it is selected together with its section.
[[nodiscard]] NodeList questionsOnceEach(const NodeList& selection);

} // namespace quillet
