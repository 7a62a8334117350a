#pragma once

#include "model/documents/MBookDocument.h"
#include "shell/VDocumentWindow.h"

namespace quillet::test {

/// A testbank's window as far as commands see it: a document and a selection in it, and no outline on screen.
class BankWindow final : public VDocumentWindow {
public:
    explicit BankWindow(MRefPtr<MBookDocument> document) : VDocumentWindow("BankWindow", "DInfoDialog") {
        setDocument(std::move(document));
    }
    NodeList getSelectedNodes() const override { return selected; }
    void selectNodes(const NodeList& nodes, MRefPtr<MNode> /*shown*/) override { selected = nodes; }

    NodeList selected;
};

} // namespace quillet::test
