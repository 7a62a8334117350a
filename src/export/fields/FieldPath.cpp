/*
 * Splits the dotted field paths of export scripts and tests their parts against the known words
 * and against numbers. splitFieldPath goes through the path once, with a bracket depth that tells
 * separating dots from dots inside an argument. It checks no names itself; a caller asks
 * isFieldTag and isWholeNumber for that.
 */
#include "export/fields/FieldPath.h"

#include <algorithm>
#include <array>

namespace quillet {
namespace {

// The array's size is written out, so adding a word means raising 93 too; a size larger than the
// list would leave null pointers for isFieldTag to compare.
constexpr std::array<const char*, 93> kVocabulary{
    "intro",
    "title",
    "origin",
    "instruction",
    "question",
    "preview",
    "explanation",
    "answer",
    "choice",
    "count",
    "form",
    "index",
    "correct",
    "shuffle",
    "status",
    "matchcase",
    "body",
    "size",
    "label",
    "label_type",
    "qtheader",
    "note",
    "type",
    "export_type",
    "skill",
    "topic",
    "objective",
    "user_1",
    "user_2",
    "page_ref",
    "difficulty",
    "date_created",
    "date_modified",
    "date_used",
    "time",
    "day",
    "month",
    "year",
    "description",
    "category",
    "correctcount",
    "correctindex",
    "points",
    "id",
    "comment",
    "learning",
    "bkdesc",
    "bktitle",
    "bkedition",
    "bkisbn",
    "bkauthlast",
    "bkauthfirst",
    "variations",
    "vardefs",
    "variable",
    "blanks",
    "item",
    "itemlist",
    "height",
    "width",
    "axis",
    "visible",
    "length",
    "minimum",
    "maximum",
    "units",
    "class",
    "arrow_start",
    "arrow_end",
    "el_name",
    "grid_line",
    "ticks",
    "color",
    "x_coord",
    "y_coord",
    "marker",
    "position",
    "rotation_angle",
    "template",
    "pattern",
    "stroke_type",
    "l_expression",
    "r_expression",
    "relation_op",
    "grid_type",
    "graph_list",
    "xoft_expression",
    "yoft_expression",
    "shading",
    "slope",
    "vshift",
    "scale_factor",
    "simple_labels",
};

} // namespace

std::vector<FieldPathComponent> splitFieldPath(const MString& path) {
    std::vector<FieldPathComponent> components;
    FieldPathComponent current;
    int depth = 0;
    bool inArgument = false;
    // The depth changes inside the conditions, so the order of the tests matters. "a[b[2]]" gives
    // the argument "b[2]". In "a[b][c]" the second opening bracket is kept and its closing one
    // dropped, which gives "b[c".
    for (const char16_t unit : path) {
        if (depth == 0 && unit == u'.') {
            components.push_back(std::move(current));
            current = {};
            inArgument = false;
        } else if (unit == u'[' && depth++ == 0 && !inArgument) {
            inArgument = true;
        } else if (unit == u']' && depth > 0 && --depth == 0) {
            continue;
        } else {
            (inArgument ? current.argument : current.tag) += unit;
        }
    }
    // Runs for the empty path too, so the result has at least one component.
    components.push_back(std::move(current));
    return components;
}

bool isFieldTag(const MString& tag) {
    return tag.isEmpty() || std::ranges::any_of(kVocabulary, [&tag](const char* known) { return tag == known; });
}

bool isWholeNumber(const MString& text) {
    const MString trimmed = text.trimmed();
    int at = !trimmed.isEmpty() && (trimmed[0] == u'-' || trimmed[0] == u'+') ? 1 : 0;
    // A blank text or a sign alone has no digits and is no number.
    if (at >= trimmed.length()) return false;
    for (; at < trimmed.length(); ++at)
        if (trimmed[at] < u'0' || trimmed[at] > u'9') return false;
    return true;
}

} // namespace quillet
