#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

/// Numbered texts in a file that lasts as long as the document.
class MScratchDocument final : public MDocument {
public:
    /// Replaces a file at `path`. When it cannot, it tells the user and stays closed.
    explicit MScratchDocument(const MString& path);
    ~MScratchDocument() override;

    /// Answers the number under which the text is kept.
    ObjectID putText(const MString& text);
    /// Empty for a number that was never given.
    MString getText(ObjectID id) const;

private:
    bool madeFile_ = false;
};

} // namespace quillet
