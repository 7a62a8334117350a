#pragma once

#include "util/MString.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

/// Making one RTF document of many, each of which has its own numbers for fonts and colours.
namespace quillet {

struct RtfHeader {
    /// By number, what follows the number in the font table, such as "\froman\fcharset77 Palatino;".
    std::map<int, MString> fonts;
    /// Each such as "\red0\green0\blue0"; an empty one is the automatic colour.
    std::vector<MString> colours;

    /// What follows a document's opening brace.
    MString getText() const;
};

struct RtfPart {
    RtfHeader header;
    /// Without the outer braces, the page settings, references to named styles and the last paragraph mark.
    MString body;
};

/// Takes apart a document that `CRtfTranslator` wrote.
RtfPart splitRtfDocument(const MString& document);

/// Adds the fonts and colours that `document` lacks.
void mergeRtfHeader(RtfHeader& document, const RtfHeader& part);

/// The part's body with the numbers of `document`, into which its header has been merged.
MString remapReferences(const RtfPart& part, const RtfHeader& document);

struct RtfControlWord {
    std::u16string_view name;
    std::optional<int> value;
};

/// Replaces each whole control word for which `replacement` answers a text. Escaped backslashes begin no word.
MString rewriteControlWords(const MString& rtf,
                            const std::function<std::optional<MString>(const RtfControlWord&)>& replacement);

/// Just behind the brace that closes the group opened at `position`; the end when none closes it.
int groupEndAfter(const MString& rtf, int position);

/// "\name" and the number.
MString rtfControlWord(std::u16string_view name, int value);
/// The same for a length in points, which RTF has in twips.
MString rtfLength(std::u16string_view name, int points);

} // namespace quillet
