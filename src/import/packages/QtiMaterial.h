#pragma once

#include "util/MString.h"

#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace quillet {

/// What the materials of a QTI item show: their texts ("mattext", "mat_formattedtext", "matemtext"), pictures
/// ("matimage") and line breaks ("matbreak"), those of a "mat_extension" too, in the order they stand.

/// As HTML, unless it is a single plain text ("text/plain", or emphasised text), which goes in as it stands.
struct MaterialContent {
    MString text;
    bool plain = false;
};

/// What an element shows: a text part on its own, the parts that stand in the element, or else those of its first
/// "material", however deep (a choice's "flow_mat", say). Pictures become "<img>" elements by their "uri". Nothing
/// for null.
[[nodiscard]] MaterialContent contentOf(const tinyxml2::XMLElement* holder);

/// The HTML of a text part: its text, in which markup arrives escaped, or the markup that other programs write into it
/// as elements.
[[nodiscard]] MString htmlOf(const tinyxml2::XMLElement* part);

/// The pictures that HTML shows: the HTML with each "src" written out plain ("%20" as a space, "&amp;" as "&"), as
/// the text that it goes into looks its picture up by the name of the file; and those addresses, each once.
struct ShownPictures {
    MString html;
    std::vector<MString> sources;
};
[[nodiscard]] ShownPictures picturesShownIn(const MString& html);

/// The first element of that name inside `element`, however deep, in the order of the file; null for null.
[[nodiscard]] const tinyxml2::XMLElement* firstInside(const tinyxml2::XMLElement* element, std::string_view name);

} // namespace quillet
