#pragma once

#include "editor/variables/VariableInsertion.h"
#include "shell/VAppWindow.h"

namespace quillet {

class MCalcVariant;
class MNode;
class MProblemSet;

enum class LineBreakForm : bool { Display, Stored };

/// A variable text keeps a line break in a statement as two blanks at its end: turns one form into the other. The
/// part before the first statement, and a text that is just "?", stay as they are.
[[nodiscard]] MString convertLineBreaks(const MString& text, LineBreakForm to);

/// The full editor of a question's variables: its generation and calculation texts, the values they drew for v1 to
/// v50, what the variable check finds in them (checked again whenever the question changes, here or in another
/// window), and how many draws the last generation rejected. Leaving a field
/// stores both texts, which draws new values. It follows the question selected in the testbank and test windows,
/// storing first, and closes when none is selected; its title names the question and its file.
class VIVarWin final : public VAppWindow {
public:
    VIVarWin();
    ~VIVarWin() override;

    /// Stores the texts of the question shown before another takes its place; true when the question changed.
    bool setQuestionNode(MRefPtr<MNode> node);
    [[nodiscard]] MRefPtr<MNode> getQuestionNode() const;
    /// Those of the question, or new ones that become the question's when texts are first stored.
    void showVariables(MRefPtr<MCalcVariant> variables);
    [[nodiscard]] MRefPtr<MCalcVariant> getVariables() const;

    /// Both texts in their stored form; the question gets them, and new values, when they differ from its own.
    void storeTexts(const MString& generation, const MString& calculation);
    /// "v" + n + " = " + its value, for n from 1 to 50; "v$" + n for a string where no number has that n.
    [[nodiscard]] const std::vector<MString>& valueLines() const { return valueLines_; }
    /// The variables that the texts define, as the value table lists them, column by column.
    [[nodiscard]] const std::vector<VariableName>& listedVariables() const { return shown_; }
    /// Puts the variable selected in the value table at the caret of the question's text that was edited last.
    void insertVariable();
    [[nodiscard]] bool hasErrors() const { return hasErrors_; }

    bool save() override;
    bool confirmClose() override;
    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void enableTextEditCommands() override;
    void focusChanged() override;
    void modelChanged(const ModelChanges& changes) override;
    void followSelection(VDocumentWindow& source) override;
    [[nodiscard]] MRefPtr<MDocument> getFollowedDocument() const override;
    [[nodiscard]] MRefPtr<MObservable> getEditedObject() const override;
    [[nodiscard]] MRefPtr<MDocument> getEditedDocument() const override;
    [[nodiscard]] MRefPtr<MCalcVariant> getSelectedVariables() const override;

private:
    void onRealized() override;
    void onClosed() override;
    /// "Calculations: ", the question's label (or its number, without one) and its document's file name.
    void updateTitle();
    [[nodiscard]] MString questionName() const;
    [[nodiscard]] MString fileName() const;
    [[nodiscard]] bool isFollowedByAnother(const MProblemSet& problemSet) const;
    void fillValueTable();
    [[nodiscard]] MString lineOf(VariableName variable) const;
    [[nodiscard]] kit::ListBox& values();
    void checkVariables();
    /// True when the last check found no error, or the teacher chose to leave the question with its errors.
    [[nodiscard]] bool isLeftDespiteErrors() const;
    /// π or ℯ, as a calculation writes it and as the decimal that a range's bound can hold.
    struct MathConstant {
        const char16_t* symbol;
        const char16_t* digits;
    };
    static constexpr MathConstant kPi{u"\u03C0", u"3.141592654"};
    static constexpr MathConstant kE{u"\u212F", u"2.718281828"};
    void insertConstant(const MathConstant& constant, bool tellField);
    /// What Cancel does: the question gets back the texts and values that it had when it was shown.
    void putBackShown();
    [[nodiscard]] CRichText* focusedField();

    /// Hears of every change to the question shown, made here or in another window: its fields and graphs decide
    /// what the check finds unused.
    class QuestionWatch final : public MObserver {
    public:
        explicit QuestionWatch(VIVarWin& window) : window_(window) {}
        ~QuestionWatch();
        QuestionWatch(const QuestionWatch&) = delete;
        QuestionWatch& operator=(const QuestionWatch&) = delete;
        void watch(MRefPtr<MNode> node);
        /// While held, changes are the window's own, which it checks itself.
        int held = 0;

    private:
        void objectWillBeRemoved(MObservable& subject) override;
        void modelChanged(const ModelChanges& changes) override;
        VIVarWin& window_;
        MRefPtr<MNode> watched_;
    };

    MRefPtr<MCalcVariant> variables_;
    MRefPtr<MProblemSet> problemSet_;
    MRefPtr<MNode> node_;
    MString generation_;  ///< as shown for this question, in the stored form: what Cancel puts back
    MString calculation_; ///< as shown for this question, in the stored form: what Cancel puts back
    /// A copy of the question's own variables as shown, values and all, which belongs to no document: Cancel gives
    /// the question back the very values it showed, perhaps already printed, rather than a new draw. Null for a
    /// question that had none.
    MRefPtr<MCalcVariant> shownValues_;
    std::vector<MString> valueLines_;
    std::vector<VariableName> shown_;
    CRichText* lastField_ = nullptr;
    bool hasErrors_ = false;
    bool hasValueErrors_ = false; ///< an error other than an unused variable
    QuestionWatch questionWatch_{*this};
};

/// Question > Calculations, for the one selected question.
void registerCalculationsCommand();

} // namespace quillet
