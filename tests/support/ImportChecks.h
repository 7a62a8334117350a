#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Settings.h"
#include "richtext/filters/ImportFilter.h"
#include "support/RtFixture.h"

namespace quillet::test {

/// Answers the filter's result.
inline int importBytes(RtImportFilter& filter, RtDocument& target, ByteSpan input,
                       std::uint32_t flags = RtFilterFlag::DefaultImport) {
    RtBytes bytes;
    bytes.append(input);
    RtMemoryMedium medium{bytes};
    return filter.importDocument(target, medium, {.flags = flags});
}

/// Whether the document that `input` leaves, read or refused, can be laid out and keeps the engine's promises.
inline testing::AssertionResult importsSoundly(RtImportFilter&& filter, ByteSpan input) {
    const RtDocumentPtr doc = RtEngine::makeDocument({}, 300);
    importBytes(filter, *doc, input, RtFilterFlag::DefaultImport | RtFilterFlag::FloatImages);
    (void)rtGetDocHeight(*doc);
    if (doc->currentSubref) return testing::AssertionFailure() << "a nested text is still entered";
    return isConsistent(*doc);
}

} // namespace quillet::test
