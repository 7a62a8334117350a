#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MQuestionNode;

/// Holds, in memory only, the copy of a question that was fetched from a testbank. It has no problem set.
class MResultsDocument final : public MDocument {
public:
    MResultsDocument();
    ~MResultsDocument() override;

    /// Replaces the root by an empty node, which belongs to the store without being filed in it.
    MRefPtr<MQuestionNode> newRootNode();
    /// Without a root, makes one that holds the store's first question.
    MRefPtr<MQuestionNode> getRootNode();

private:
    MRefPtr<MQuestionNode> root_;
};

} // namespace quillet
