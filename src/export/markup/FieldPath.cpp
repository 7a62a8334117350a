/*
 * Splits a path in one pass, with a bracket depth deciding whether a character separates, belongs
 * to the tag or belongs to the argument.
 */
#include "export/markup/FieldPath.h"

namespace quillet {

std::vector<FieldPathComponent> splitFieldPath(const MString& path) {
    std::vector<FieldPathComponent> components;
    FieldPathComponent current;
    int depth = 0;
    for (const char16_t unit : path) {
        if (depth == 0 && unit == u'.') {
            components.push_back(std::move(current));
            current = {};
        } else if (unit == u'[' && depth++ == 0) {
            // Just the outermost brackets are dropped: "a[b[1]]" gives the argument "b[1]".
            continue;
        } else if (unit == u']' && depth > 0 && --depth == 0) {
            continue;
        } else {
            (depth > 0 ? current.argument : current.tag) += unit;
        }
    }
    // Pushed unconditionally, so an empty path yields one empty component.
    components.push_back(std::move(current));
    return components;
}

} // namespace quillet
