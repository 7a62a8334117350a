#pragma once

#include "platform/os/Bytes.h"

#include <span>

namespace quillet::gfx {

/// One PDF document of the pages of `documents`, each document's pages after those of the one before, as the PDF
/// writer wrote them: each object of each document is kept, numbered after those of the documents before it, and the
/// page tree of each becomes a branch of a new one. The first document gives the catalog and the document's
/// information; the others' catalogs and information are left out.
///
/// Each document must be laid out as the writer lays out its files (`pdf::readCrossReference`), with no compressed
/// object streams; throws `Failure` (`InputOutput`) for one that is not. One document comes back as it was.
[[nodiscard]] Bytes concatenatePdfDocuments(std::span<const Bytes> documents);

} // namespace quillet::gfx
