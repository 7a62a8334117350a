#pragma once

#include "richtext/document/Document.h"

namespace quillet {

/// What a new document starts with.
struct RtDocumentSetup {
    /// Null for the globals' default device.
    gfx::Port* port = nullptr;
    RtShape visibleArea{};
    RtShape pageArea{};
    RtShape exclusionArea{};
    std::uint32_t attributes = 0;
};

/// An empty document in the default font, style and paragraph format. Null when memory runs out; nothing is left
/// behind then.
[[nodiscard]] RtDocumentPtr rtNewDocument(RtGlobals& globals = rtGetGlobals());
[[nodiscard]] RtDocumentPtr rtNewDocumentEx(RtGlobals& globals, const RtDocumentSetup& setup);

/// An empty document on the default device with the areas, attributes, flags and page format of `source`.
[[nodiscard]] RtDocumentPtr rtDuplicateDocumentSettings(const RtDocument& source);

/// Disposes the document now, as letting go of the pointer does.
inline void rtDisposeDocument(RtDocumentPtr& document) {
    document.reset();
}

/// Makes an empty document use the style, paragraph, font and named-style lists of `source`, and take its device and
/// areas as far as the `RtShare` bits say. Either of the two may be disposed first.
void rtBorrowRecords(RtDocument& doc, RtDocument& source, std::uint32_t shareFlags = RtShare::Lists);

/// A number that is new to the document and to all that share its lists.
[[nodiscard]] std::int32_t rtNextRecordID(RtDocument& doc);
/// The outermost document that `doc` borrows from, or `doc` itself.
[[nodiscard]] RtDocument& rtRootDocument(RtDocument& doc);

/// The document's place (from 1) among those whose text can be read again from a file; 0 when it is not one of them.
[[nodiscard]] std::int32_t rtFindFileBacked(const RtDocument& doc);
/// Drops unchanged, off-screen text of such documents until `wanted` bytes are released. Answers the bytes released.
std::size_t rtPurgeFileBackedText(RtGlobals& globals, std::size_t wanted);
std::size_t rtPurgeBlockText(RtDocument& doc);

} // namespace quillet
