#pragma once

#include "editor/variables/VariableTable.h"
#include "shell/VAppWindow.h"

namespace quillet {

class MCalcVariant;
class MNode;

/// The simple way to make a question algorithmic: V1 to V20, each with a list of values, and a link number that
/// draws variables together. Storing writes the table as the question's generation text; the window follows the
/// selected question of its testbank or test, asking first about a table that was changed.
class VVarWin final : public VAppWindow {
public:
    VVarWin();
    ~VVarWin() override;

    /// Shows the question's variables. False when the user kept the changed table of another question.
    bool setQuestionNode(MRefPtr<MNode> node);
    [[nodiscard]] MRefPtr<MNode> getQuestionNode() const;
    [[nodiscard]] const VariableTable& getTable() const { return table_; }

    /// Puts a reference to the current row's variable into the text being edited in the question's window.
    void insertVariable();

    /// Writes the table into the question; false, after saying why, when it was not written.
    bool save() override;
    void followSelection(VDocumentWindow& source) override;
    [[nodiscard]] MRefPtr<MDocument> getFollowedDocument() const override;

private:
    void onClosed() override;
    void fillList();
    /// Of an in-place entry in the list; false keeps the entry open.
    bool storeEntry(kit::Cell cell);

    MRefPtr<MNode> node_;
    VariableTable table_;
    MString loaded_; ///< the generation text the table was read from
};

/// Question > Variables, for the one selected question.
void registerVariablesCommand();

} // namespace quillet
