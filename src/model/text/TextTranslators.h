#pragma once

#include "model/text/TextFormat.h"
#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <functional>

/// How the model's texts and the engine's clipboard reach the translators, which lie above the model. `CoreServices`
/// installs those that it is started with; without them, every translation fails as one of a format that nobody knows.
namespace quillet {

struct RtDocument;

struct TextTranslators {
    /// The document's current text: the sub-document that is entered, if one is.
    std::function<Bytes(RtDocument& doc, TextFormat format)> toBytes;
    /// The same as a string; with `raisedAsPowers`, for people to read, raised text is written as a power.
    std::function<MString(RtDocument& doc, TextFormat format, bool raisedAsPowers)> toString;
    /// Inserts `data` at the selection and puts the caret at the start of the document.
    std::function<void(RtDocument& doc, TextFormat format, ByteSpan data)> fromBytes;
    /// Lets the engine copy and paste RTF, and paste pictures.
    std::function<void()> installClipboard;
    /// Has the template files read again.
    std::function<void()> releaseTemplates;
};

/// Answers those that were installed before.
TextTranslators setTextTranslators(TextTranslators translators);

// Each throws `Failure` as the translator does.

[[nodiscard]] Bytes translateTextToBytes(RtDocument& doc, TextFormat format);
[[nodiscard]] MString translateTextToString(RtDocument& doc, TextFormat format, bool raisedAsPowers = false);
void importTextBytes(RtDocument& doc, TextFormat format, ByteSpan data);

} // namespace quillet
