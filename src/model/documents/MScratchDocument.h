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
    /// Commits the texts put so far. Unlike `saveChanges` it looks at no rich text: a scratch file holds none, and
    /// the loaded texts of every other file would be walked for nothing at each commit.
    bool commitTexts();

private:
    bool madeFile_ = false;
};

} // namespace quillet
