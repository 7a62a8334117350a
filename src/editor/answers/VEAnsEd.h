#pragma once

#include "calc/answers/AnswerOptions.h"
#include "shell/VAppWindow.h"

namespace quillet {

class MNode;
class MQuestion;

/// The evaluated answer of a short-answer or bimodal question: its literal answer, shown read-only, up to nine further
/// texts with their kind and comparison options, the test variables of expression answers, and the question's answer
/// filter. It follows the selected question of its testbank or test, storing or asking before another is shown.
class VEAnsEd final : public VAppWindow {
public:
    static constexpr int kFields = 1 + kMostEvaluatedTexts;

    VEAnsEd();
    ~VEAnsEd() override;

    /// The row of the question's first correct answer; null shows nothing. False when the user kept the edits of
    /// the answer shown, or they could not be stored.
    bool showAnswerNode(MRefPtr<MNode> answerNode);
    [[nodiscard]] MRefPtr<MNode> getAnswerNode() const { return node_; }
    /// Checks the options and the texts, then writes them into the answer; false, after an alert, when it did not.
    bool save() override;

    /// The kind of the focused answer, or of the one whose options show when the focus has left the answers, as its
    /// button would set it.
    void setFocusedKind(AnswerKind kind);
    /// The field "CRichTextAns" + number, from 1.
    [[nodiscard]] CRichText& answerField(int number) const;
    /// The field whose options the option controls show; 0 for none.
    [[nodiscard]] int optionsField() const { return optionsField_; }
    /// The variable box's choice, as its " Add" and " Remove" items and its names do.
    void chooseVariable(const MString& item);
    /// A one-letter name for the current variable, typed in the variable box. Anything else but an empty box beeps
    /// and brings the name back.
    void renameVariable(const MString& name);

    /// Stores the answer and writes a test of the question alone, with a page that plays it, into `folder`; the page's
    /// path, or nothing after an alert. Old files of the same names are replaced.
    [[nodiscard]] MString buildPreview(const std::string& folder);
    /// Stores the answer and opens the page of `buildPreview` in the user's browser.
    void testAnswer();

    /// Paste gives a text that has no kind the literal kind; every other command goes to the base.
    bool doCommand(kit::Id command) override;
    void focusChanged() override;
    /// The equation and alignment buttons work only in an answer; matrices never fit one.
    void enableTextEditCommands() override;
    void enableCommands() override;
    void modelChanged(const ModelChanges& changes) override;
    void followSelection(VDocumentWindow& source) override;
    [[nodiscard]] MRefPtr<MObservable> getEditedObject() const override;
    [[nodiscard]] MRefPtr<MDocument> getEditedDocument() const override;
    [[nodiscard]] CRichTextWidget* getActiveRichText() override;

private:
    void onRealized() override;
    void onClosed() override;
    [[nodiscard]] MRefPtr<MQuestion> question() const;
    [[nodiscard]] int focusedField();
    void loadField(int number, const MRefPtr<MFormattedText>& text);
    /// Puts the option controls' state into the options field's text; false, after an alert, when they are invalid.
    bool writeOptions();
    void readOptions();
    void readVariables();
    /// Makes the variable of that name the current one and shows its test values.
    void showTestValues(const MString& name);
    void showKind();
    bool checkContents();
    /// False when no editable answer has the focus.
    bool pasteIntoAnswer();
    void storeAnswer();
    void typeValue(int index);

    MRefPtr<MNode> node_;
    int optionsField_ = 0;
    AnswerOptions options_; ///< Of the options field.
    MString currentVariable_;
};

/// Opens the editor on the selected question, or brings it up to date. A question without an evaluated answer closes
/// it, after storing what it shows.
void editEvaluatedAnswer(MRefPtr<MNode> questionNode, bool show);
/// Question > Evaluated Answer.
void registerEvaluatedAnswerCommand();

} // namespace quillet
