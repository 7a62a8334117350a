#pragma once

#include "shell/VAppWindow.h"

#include <memory>
#include <vector>

namespace quillet {

class CRichText;
class MCalcVariant;
class MNode;

/// How a generated variable's definition reads in the window: references as "v" and their number, a range as
/// rand(1:10), and each variable of a list with its own elements between bullets. `position` counts the variable
/// within its list from 0.
[[nodiscard]] MString describeDefinition(const MString& definition, bool isList, int position, bool isString);
/// A condition clause as "n(v1 > 2)".
[[nodiscard]] MString describeClause(const MString& clause);

/// Explains a question's variables: each generated one with its list, definition and value, the conditions of the
/// generation, then each calculated one with its formula and value and the conditions of the calculation. The values
/// of generated numbers can be typed over, which computes the rest again.
class VVarInfo final : public VAppWindow {
public:
    struct Row {
        MString name, link, definition, value;
    };

    VVarInfo();
    ~VVarInfo() override;

    /// True when it is another question; tells the window of the last one about values typed here first.
    bool setQuestion(MRefPtr<MNode> node);
    [[nodiscard]] MRefPtr<MNode> getQuestion() const;
    void fill();
    [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
    /// The first row below the generated variables' part; 0 when there is none.
    [[nodiscard]] int separatorRow() const { return separator_; }
    /// Stores the typed value of a generated number; false, after an alert, when it was refused.
    bool applyValue(int row, const MString& text);
    /// The rich-text view over a definition cell that a double click opens; null while none is open.
    [[nodiscard]] CRichText* definitionEditor() const;

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void modelChanged(const ModelChanges& changes) override;
    void followSelection(VDocumentWindow& source) override;
    [[nodiscard]] MRefPtr<MDocument> getFollowedDocument() const override;
    bool confirmClose() override;

private:
    void onClosed() override;
    [[nodiscard]] bool isEditableValue(int row, bool tell) const;
    void tellQuestionWindow();
    void drawCell(kit::Message& message);
    /// As tall as the definition is at its column's width; the blank row is a thin black rule.
    [[nodiscard]] int rowHeight(int row) const;
    void fitRows();
    /// Shows the definition of the row as rich text over its cell.
    void openDefinition(int row);
    /// Drops what was typed there and hides it.
    void closeDefinition();

    MRefPtr<MCalcVariant> variant_;
    MRefPtr<MNode> node_;
    std::vector<Row> rows_;
    int separator_ = 0;
    bool changed_ = false;
    std::unique_ptr<CRichText> cellEditor_; ///< made on first use
};

/// Question > Variable Information, for the selected question.
void viewVariableInfo(MRefPtr<MNode> node, bool toFront);
void registerVariableInfoCommand();

} // namespace quillet
