#pragma once

#include "commands/CDocumentCommand.h"

#include <vector>

namespace quillet {

/// Asks for sort keys and whether the selected sections or the whole testbank are meant, then sorts the questions
/// within each section by the keys. Equal questions keep their order; undo puts every section back as it was.
class CSortTestbankCommand final : public CDocumentCommand {
public:
    explicit CSortTestbankCommand(VDocumentWindow& window);

private:
    struct Container {
        MRefPtr<MNode> node;
        MRefArray<MNode> before, after;
    };

    bool prepare() override;
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { arrange(batch, false); }
    void applyAgain(ChangeBatch& batch) override { arrange(batch, true); }
    void arrange(ChangeBatch& batch, bool sorted);

    NodeList roots_;
    MString keysBefore_, keys_;
    std::vector<Container> containers_;
};

} // namespace quillet
