/*
 * Writes a testbank's outline as lines of text with page references, reads such lines back, and
 * shifts the numbers inside a reference. Export puts three header lines first and then walks the
 * outline, each parent before its children. Import checks the header and walks the selection in
 * the same manner, moving forward through the lines, so the selection must follow the order of the
 * file. It stops at the first failure, and what was saved before that stays.
 */
#include "tools/pagerefs/PageReferences.h"

#include "model/documents/MDocument.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "util/Dates.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace quillet {
namespace {

// Indentation is counted from this level, so a node at level 4 is indented by four blanks.
constexpr int kChapterLevel = 2;
constexpr const char* kTagStart = "<PAGEREF=";
constexpr const char* kTagEnd = "/>";
constexpr const char* kEmptyValue = "EMPTY";
/// A section two levels above its questions stands apart, like a chapter.
constexpr int kSetApartDepth = 2;
/// Shifted by any offset, a number of 18 digits still has more than 16.
constexpr std::int64_t kNumberTooLongToShift = 100'000'000'000'000'000;

// Import compares this line as a whole, so a change of wording would make it refuse files written
// earlier.
MString chapterCountLine(const MBook& book) {
    return MString{book.getTopNode()->getChildCount()} + " Chapters";
}

/// How messages name a chapter or section: "BIO 1.2".
MString labelOf(const MNode& node) {
    return node.getIDLabel();
}

/// "1.2" of the label "BIO 1.2"; the whole label when it has no blank. The number follows the last blank, since the
/// testbank's abbreviation before it may hold blanks of its own, as "World Hi 1.2" does.
MString shortDesignation(const MNode& node) {
    const MString label = labelOf(node);
    const int blank = label.findLast(u' ');
    return blank < 0 ? label : label.substring(blank + 1);
}

/// Between the first and the last double quote; the whole text with fewer than two.
MString quotedValue(const MString& text) {
    // Taking the outermost quotes keeps those inside a title: from 3 "The "New" Deal" comes The
    // "New" Deal.
    const int first = text.find(u'"'), last = text.findLast(u'"');
    if (first < 0 || last <= first) return text;
    return text.substring(first + 1, last - first - 1);
}

/// The page-reference tag that ends the line, whole or as its value; empty when the line has none.
MString pageRefTag(const MString& line, bool keepTag) {
    const int close = line.findLast(u'>');
    // The first test also protects the look at the character before the bracket.
    if (close < 1 || line[close - 1] != u'/' || !line.contains(kTagStart)) return {};
    for (int open = close; open >= 0; --open) {
        if (line[open] != u'<') continue;
        MString tag = line.substring(open, close - open + 1);
        // A bracket inside the value is passed over: in <PAGEREF="a<b"/> the stretch from the
        // second one lacks the tag's start, so the search goes on to the left.
        if (!tag.contains(kTagStart)) continue;
        if (keepTag) return tag;
        // From <PAGEREF="12-14"/> this leaves "12-14" in its quotes, which quotedValue then takes
        // off.
        tag.replace(kTagStart, {});
        tag.replace(kTagEnd, {});
        return quotedValue(tag);
    }
    return {};
}

// Null when the first child is missing or holds no content. Export then writes no tag, and import
// asks for none.
MRefPtr<MQuestion> firstQuestionOf(const MNode& node) {
    const auto first = node.getChild(1);
    return first && first->holdsContent() ? first->getQuestion() : nullptr;
}

void appendEntries(MNode& node, std::vector<MString>& lines) {
    for (const auto& child : node.getChildren()) {
        if (child->holdsContent()) continue;
        // The empty line is for the reader; import skips it because it matches no designation.
        if (child->getLevel() == kChapterLevel || child->getLevelsBelow() == kSetApartDepth) lines.emplace_back();
        MString line;
        for (int level = kChapterLevel; level < child->getLevel(); ++level) line += "  ";
        line += MString::concat(shortDesignation(*child), " \"", child->getName(), "\"");
        if (const auto question = firstQuestionOf(*child)) {
            const MString reference = question->getPageReference();
            // The first question's reference speaks for the whole section. EMPTY is written for a
            // blank one, so that import can tell it from a broken tag. A full line reads 1.2
            // "Cells" <PAGEREF="12-14"/>.
            line += MString::concat(" ", kTagStart, "\"", reference.isEmpty() ? MString{kEmptyValue} : reference, "\"",
                                    kTagEnd);
        }
        lines.push_back(line);
        appendEntries(*child, lines);
    }
}

/// The lines of the file, read forward as the selection is walked.
class ImportWalk {
public:
    // Keeps references to all three arguments, which must outlive the walk.
    ImportWalk(MBook& book, const std::vector<MString>& lines, const PageReferenceImportUser& user)
        : book_(book), lines_(lines), user_(user) {}

    bool run(const NodeList& selection) {
        if (!checkHeader()) return false;
        for (const auto& node : selection)
            if (!visit(*node)) return false;
        return true;
    }

private:
    bool checkHeader() {
        // Lines past the end read as empty, so a file that is too short fails these comparisons
        // instead of being read out of range.
        const MString name = line(0), count = line(1);
        if (!name.equals(book_.getShortName(), Case::Ignore)) {
            user_.tell(MString::concat("Testbank titles do not match. Expected ", book_.getShortName(), " but got ",
                                       name, " instead. Import canceled."));
            return false;
        }
        if (count != chapterCountLine(book_)) {
            user_.tell(MString::concat("Number of testbank chapters do not match. Expected ", chapterCountLine(book_),
                                       " but got ", count, " instead. Import canceled."));
            return false;
        }
        // Skips the name, the count and the date; the date is not checked.
        next_ = 3;
        return true;
    }

    MString line(std::size_t index) const { return index < lines_.size() ? lines_[index] : MString{}; }

    bool visit(MNode& node) {
        // A question selected by itself is passed over, since references are applied through the
        // chapter or section above it.
        if (node.holdsContent()) return true;
        if (!applyEntry(node)) return false;
        for (const auto& child : node.getChildren())
            if (!visit(*child)) return false;
        return true;
    }

    bool applyEntry(MNode& node) {
        const auto entry = findEntry(node);
        if (!entry) {
            user_.tell(labelOf(node) + " designation not found in file. Import canceled.");
            return false;
        }
        MString withoutTag = *entry;
        // The tag goes first, because quotedValue reads up to the last quote and would otherwise
        // take the tag's value into the title.
        withoutTag.replace(pageRefTag(*entry, true), {});
        if (const MString name = quotedValue(withoutTag); name != node.getName()) {
            switch (user_.askRename(MString::concat(labelOf(node), "'s title, \"", node.getName(),
                                                    "\" does not match import title, \"", name,
                                                    "\". Do you want to replace existing title?"))) {
            case PageReferenceImportUser::Rename::Yes:
                node.setName(name);
                // Saved at once, so the new title stays even if the tag below turns out to be
                // invalid.
                book_.getDocument()->saveChanges();
                break;
            // No keeps the old title but still applies the page reference.
            case PageReferenceImportUser::Rename::No: break;
            case PageReferenceImportUser::Rename::Cancel: return false;
            }
        }
        if (!firstQuestionOf(node)) return true;
        const MString value = pageRefTag(*entry, false);
        if (value.isEmpty()) {
            user_.tell("Page reference format invalid for " + labelOf(node) + " in file. Import canceled.");
            return false;
        }
        if (value.length() > kLongestPageReference) {
            user_.tell("Page reference to long for " + labelOf(node) + " in file. Import canceled.");
            return false;
        }
        // EMPTY leaves the questions' present references as they are; it does not clear them.
        if (value == kEmptyValue) return true;
        // Sets the one value on each question directly below the node; sections further down have
        // entries of their own.
        for (const auto& child : node.getChildren())
            if (const auto question = child->holdsContent() ? child->getQuestion() : nullptr)
                question->setPageReference(value);
        book_.getDocument()->saveChanges();
        return true;
    }

    /// The next line whose part before its first double quote, blanks removed, is the node's designation.
    std::optional<MString> findEntry(const MNode& node) {
        const MString wanted = shortDesignation(node);
        while (next_ < lines_.size()) {
            // The position moves past lines that do not match too, and does not go back. Once 2.1
            // has been found, a search for 1.3 runs to the end of the file and the import is
            // canceled.
            const MString& candidate = lines_[next_++];
            const int quote = candidate.find(u'"');
            MString designation = quote < 0 ? candidate : candidate.substring(0, quote);
            // Also takes off the indentation that export put in front.
            designation.replace(" ", {});
            if (designation == wanted) return candidate;
        }
        return std::nullopt;
    }

    MBook& book_;
    const std::vector<MString>& lines_;
    const PageReferenceImportUser& user_;
    std::size_t next_ = 0;
};

void collectQuestions(MNode& node, NodeList& questions, std::unordered_set<ObjectID>& seen) {
    if (node.holdsContent()) {
        // The insertion fails for an ID already seen, which keeps a question from being added
        // twice.
        if (seen.insert(node.getID()).second) questions.add(&node);
        return;
    }
    for (const auto& child : node.getChildren()) collectQuestions(*child, questions, seen);
}

} // namespace

std::vector<MString> pageReferenceLines(MBook& book) {
    // The order of these three lines is what checkHeader relies on.
    std::vector<MString> lines = {book.getShortName(), chapterCountLine(book), currentDateText()};
    appendEntries(*book.getTopNode(), lines);
    return lines;
}

bool importPageReferences(MBook& book, const std::vector<MString>& lines, const NodeList& selection,
                          const PageReferenceImportUser& user) {
    return ImportWalk{book, lines, user}.run(selection);
}

// Shifts each run of digits and copies the rest: "pp. 12-14" by 10 gives "pp. 22-24". One number
// that fails refuses the whole reference, so no half-shifted text is returned.
std::variant<MString, OffsetProblem> offsetPageReference(const MString& reference, int offset) {
    MString result;
    for (int index = 0; index < reference.length();) {
        if (reference[index] < u'0' || reference[index] > u'9') {
            result += reference[index++];
            continue;
        }
        // Exactly, however many digits: a number past what no shift can bring back to 16 characters is too long.
        std::int64_t number = 0;
        // Digits are no longer added once the limit is passed, though they are still read. A
        // number at the limit grows to at most 10 to the 18th plus 9, which fits in 64 bits.
        for (; reference[index] >= u'0' && reference[index] <= u'9'; ++index)
            if (number <= kNumberTooLongToShift) number = number * 10 + (reference[index] - u'0');
        if (number > kNumberTooLongToShift) return OffsetProblem::TooLong;
        const std::int64_t shifted = number + offset;
        // Pages start at 1, so 12 shifted by -12 is illegal.
        if (shifted < 1) return OffsetProblem::Illegal;
        result += MString::fromUtf8(std::to_string(shifted));
    }
    // Measured on the whole result, since a shift can add digits: 99 by 1 becomes 100.
    if (result.length() > kLongestPageReference) return OffsetProblem::TooLong;
    return result;
}

NodeList questionsOnceEach(const NodeList& selection) {
    NodeList questions;
    // Shared by all the selected nodes, so a section chosen along with its chapter adds nothing
    // twice.
    std::unordered_set<ObjectID> seen;
    for (const auto& node : selection) collectQuestions(*node, questions, seen);
    return questions;
}

} // namespace quillet
