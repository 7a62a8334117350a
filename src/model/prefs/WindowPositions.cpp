/*
 * Keeps window rectangles as nested tags in one string preference, and edits that text in place
 * instead of parsing it into a tree. `findTagPath` walks a dotted path and adds what is missing;
 * writers store the grown text, while readers work on a copy that is thrown away.
 * `setWindowPosition` changes all four numbers in one text and stores it once.
 */
#include "model/prefs/WindowPositions.h"

#include "model/prefs/Preferences.h"

namespace quillet {
namespace {

// Reading and writing both go through this table, so the tag names cannot drift apart.
constexpr std::pair<const char*, std::int32_t WindowPosition::*> kRectFields[] = {{"xori", &WindowPosition::x},
                                                                                  {"yori", &WindowPosition::y},
                                                                                  {"xext", &WindowPosition::width},
                                                                                  {"yext", &WindowPosition::height}};

struct Tags {
    MString opening, closing;
};

// `window[classname="A"]` becomes `<window classname="A">` and `</window>`: the bracketed part
// belongs to the opening tag only.
Tags tagsOf(MString component) {
    const int bracket = component.find(u'[');
    const MString closing = "</" + (bracket < 0 ? component : component.substring(0, bracket)) + ">";
    component.replace("[", " ");
    component.replace("]", "");
    return {"<" + component + ">", closing};
}

int findOrEnd(const MString& text, const MString& needle, int start) {
    const int found = text.find(needle, start);
    return found < 0 ? text.length() : found;
}

/// The position behind the opening tag of the path's innermost element. Missing elements are put into `text`: the
/// outermost at its front, the others at the end of their parent.
int findTagPath(MString path, MString& text) {
    int position = 0;
    MString parentClosing;
    while (!path.isEmpty()) {
        const int length = findOrEnd(path, ".", 0);
        const Tags tags = tagsOf(path.substring(0, length));
        path.remove(0, length + 1);

        const int parentEnd = findOrEnd(text, parentClosing, position);
        int opening = text.find(tags.opening, position);
        // A tag found behind the parent's end belongs to a later element, such as the next
        // window's `rect`, and counts as missing here.
        if (opening < 0 || opening >= parentEnd) {
            opening = parentClosing.isEmpty() ? position : parentEnd;
            // Both tags go in together, because the next round needs the closing one to know where
            // its parent ends. For "window.rect" and an empty text, the first round makes
            // `<window></window>` with position 8, and the second puts `<rect></rect>` there and
            // ends at 14.
            text.insert(opening, tags.opening + tags.closing);
        }
        position = opening + tags.opening.length();
        parentClosing = tags.closing;
    }
    return position;
}

// Takes the text by value, since the search adds missing elements to it. A value that is not
// stored is then read from a new, empty element.
MString valueAt(MString text, const MString& path) {
    const int start = findTagPath(path, text);
    return text.substring(start, findOrEnd(text, "<", start) - start);
}

void putValue(MString& text, const MString& path, std::int32_t value) {
    const int start = findTagPath(path, text);
    // The old value is whatever stands before the next '<', so the path must lead to an element
    // that holds a number and no further elements.
    text.remove(start, findOrEnd(text, "<", start) - start);
    text.insert(start, MString{value});
}

// `findTagPath` splits the path at each dot, even within brackets, so a class name must not
// contain one.
MString rectPath(const MString& windowClass, const char* field) {
    return MString::concat("window[classname=\"", windowClass, "\"].rect.", field);
}

} // namespace

MString getTaggedValue(const MString& path) {
    return valueAt(getPreferenceString(Pref::WindowPositions), path);
}

void setTaggedValue(const MString& path, std::int32_t value) {
    MString text = getPreferenceString(Pref::WindowPositions);
    putValue(text, path, value);
    setPreferenceString(Pref::WindowPositions, text);
}

std::optional<WindowPosition> getWindowPosition(const MString& windowClass) {
    const MString text = getPreferenceString(Pref::WindowPositions);
    WindowPosition position;
    for (const auto& [name, field] : kRectFields) {
        const auto value = valueAt(text, rectPath(windowClass, name)).toLong();
        // A value that is not a number counts as missing too.
        if (!value) return std::nullopt;
        position.*field = *value;
    }
    return position;
}

void setWindowPosition(const MString& windowClass, const WindowPosition& position) {
    MString text = getPreferenceString(Pref::WindowPositions);
    for (const auto& [name, field] : kRectFields) putValue(text, rectPath(windowClass, name), position.*field);
    setPreferenceString(Pref::WindowPositions, text);
}

} // namespace quillet
