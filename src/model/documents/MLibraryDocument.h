#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MLibrary;
class MNode;

/// The file of the testbank library. The first child of its top node is "Resources"; the others are its testbanks.
/// Closing it lets go of every testbank that it has opened.
class MLibraryDocument final : public MDocument {
public:
    /// With an empty path it lives in memory.
    explicit MLibraryDocument(const MString& path) : MDocument(path) {}

    /// Null when the store holds none.
    MRefPtr<MLibrary> findLibrary() const;
    /// Only once it holds a library.
    MRefPtr<MNode> getTopNode() const;
    MRefPtr<MNode> getResourcesNode() const;

    /// Fills an empty store: a template for each type of question, a blank answer and a blank note.
    MRefPtr<MLibrary> buildDefaultLibraryTree();
    /// Appends a note that reads "Add Text Here" to "My Resources", which is made on first use.
    MRefPtr<MNode> addBlankTextField();
};

} // namespace quillet
