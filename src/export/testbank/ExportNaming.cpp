/*
 * Turns titles, numbers and identifiers of outline nodes into names for exported files and their
 * parts. The public functions build on a few small string helpers, and those that make file names
 * pass their text through safeComponent, which replaces line breaks and tabs and never returns an
 * empty name.
 */
#include "export/testbank/ExportNaming.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "util/Paths.h"

#include <string_view>

namespace quillet {
namespace {

// Accepts ASCII digits only, so digits of other scripts do not count as part of a number.
bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

MString lowered(MString text) {
    text.toLower();
    return text;
}

MString withoutTrailingSpaces(MString text) {
    while (!text.isEmpty() && text[text.length() - 1] == u' ') text = text.substring(0, text.length() - 1);
    return text;
}

/// Without blanks, in lower case, and with "_" for each character that learning systems refuse in a file name.
MString learningSystemName(MString name) {
    constexpr std::u16string_view kRefused = u"?[]/\\=+<>:;\",.";
    // Blanks go first, so they vanish instead of turning into "_": "Unit 1: Acids" gives
    // "unit1_acids".
    name.replace(" ", "");
    MString cleaned;
    for (int index = 0; index < name.length(); ++index)
        cleaned.append(kRefused.find(name[index]) == kRefused.npos ? name[index] : u'_');
    return lowered(cleaned);
}

} // namespace

// Takes the first run of digits in the name: "Chapter 07 Part 2" returns 7, and `digits` keeps the
// zero as "07". `digits` may be null.
int chapterNumberOf(const MNode& chapter, MString* digits) {
    const MString name = chapter.getName();
    int start = 0;
    while (start < name.length() && !isDigit(name[start])) ++start;
    int end = start;
    while (end < name.length() && isDigit(name[end])) ++end;
    constexpr int kLongestNumber = 9;
    // Nine digits still fit a 32-bit int; a longer run counts as no number, and the chapter's own
    // number is used.
    if (end == start || end - start > kLongestNumber) {
        if (digits) *digits = MString{chapter.getChapterNumber()};
        return chapter.getChapterNumber();
    }
    const MString text = name.substring(start, end - start);
    if (digits) *digits = text;
    return text.toLong().value_or(chapter.getChapterNumber());
}

// A question with children goes by the ID of child 1, provided it has a parent. ID 17 gives
// "000017"; longer IDs are not cut.
MString questionNumberText(const MNode& question) {
    const auto first = question.getParent() && question.getChildCount() > 0 ? question.getChild(1) : nullptr;
    MString digits{static_cast<long>(first ? first->getID() : question.getID())};
    while (digits.length() < 6) digits = "0" + digits;
    return digits;
}

// Accented letters become "_" as well: "Unit 3-b" gives "Unit_3_b".
MString identifierOf(const MString& text) {
    MString identifier;
    for (int index = 0; index < text.length(); ++index) {
        const char16_t unit = text[index];
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || isDigit(unit);
        identifier.append(plain ? unit : u'_');
    }
    return identifier.isEmpty() ? MString{"_"} : identifier;
}

MString safeComponent(const MString& text) {
    MString name = cleanFileName(text);
    name.replace("\r", "_");
    name.replace("\n", "_");
    name.replace("\t", "_");
    return name.isEmpty() ? MString{"_"} : name;
}

// Padded to five digits so that names sort by number: 7 becomes "00007".
MString numberedFileName(const MString& title, int number) {
    MString digits{number};
    while (digits.length() < 5) digits = "0" + digits;
    return safeComponent(lowered(getFileBaseName(title)) + digits);
}

MString proposedFileName(const MString& name, const MString& extension) {
    constexpr int kLongestProposal = 27;
    // Trimmed after the cut, which may itself end on a blank. The extension is added last and is
    // not cleaned.
    MString proposal = withoutTrailingSpaces(cleanFileName(name.substring(0, kLongestProposal)));
    return safeComponent(proposal) + "." + extension;
}

// A `longest` of 0 or less means no limit, and then the name gets neither an index nor lower case.
MString nodeFileName(const MNode& node, int longest) {
    MString name = node.getName();
    if (name.isEmpty()) name = node.getIDLabel();
    if (longest <= 0) return safeComponent(withoutTrailingSpaces(name));
    if (node.getQuestion()) return safeComponent(withoutTrailingSpaces(name.substring(0, longest)));
    // Its place among its siblings tells apart containers of the same title; a long name keeps both its ends.
    name += MString{node.getIndexInParent()};
    if (name.length() > longest) {
        // With `longest` 20, nine characters from each end and "--" make 20. The tail holds the
        // index appended above, so cutting does not lose it.
        const int kept = longest / 2 - 1;
        name = MString::concat(name.substring(0, kept), "--", name.substring(name.length() - kept));
    }
    return safeComponent(learningSystemName(name));
}

} // namespace quillet
