#pragma once

#include "model/text/TextFormat.h"
#include "model/text/TextTranslators.h"
#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "util/MString.h"

/// Rich text to and from other forms. All of it throws `Failure`, with the code 769 for a format that it does not know.
namespace quillet {

struct TranslateOptions {
    RtOptionalRange range{}; ///< By default all of the text.
    std::uint32_t flags = 0; ///< `RtFilterFlag` bits; 0 for the usual ones.
    /// For `Text` that people read, not compare: raised text is written as a power.
    bool raisedAsPowers = false;
};

/// Translates the document's current text: the sub-document that is entered, if one is. The formats with pictures
/// follow `exportContext()`.
[[nodiscard]] Bytes translateRichText(RtDocument& doc, TextFormat format, const TranslateOptions& options = {});

/// The same as a string, for every format but `Native`. Each byte of 8-bit output is the unit of its value.
[[nodiscard]] MString translateToString(RtDocument& doc, TextFormat format, const TranslateOptions& options = {});

/// Inserts `data` at the selection and puts the caret at the start of the document. Pictures become graphics in the
/// file of `MFormattedText::getCurrentClipboardText`.
void importRichText(RtDocument& doc, TextFormat format, ByteSpan data, std::uint32_t flags = 0);

/// Has the template files read again, so that an edited one takes effect. Those of MathML and markup are read once.
void releaseTranslatorTemplates();

/// Lets the engine copy and paste RTF, and paste pictures. Part of the program's start-up.
void installClipboardTranslators();

/// All of the above, for the model's texts: what the program starts its `CoreServices` with.
[[nodiscard]] TextTranslators richTextTranslators();

} // namespace quillet
