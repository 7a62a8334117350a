#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MPickingList;
class MSearchOptions;

/// A saved search: its criteria, and the questions that were picked from its results.
class MSearchDocument final : public MDocument {
public:
    explicit MSearchDocument(const MString& path) : MDocument(path) {}

    /// Both are made on first use, the list without a root.
    MRefPtr<MSearchOptions> getSearchOptions();
    MRefPtr<MPickingList> getPickingList();
    /// A new list with its root.
    MRefPtr<MPickingList> createPickingList();
};

} // namespace quillet
