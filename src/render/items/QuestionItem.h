#pragma once

#include "model/question/MQuestion.h"
#include "render/items/AbstractItem.h"

#include <string_view>

namespace quillet {

/// What all types of question share. From the top: type heading, note, instruction and points; then, beside the icons,
/// the number and the answer blank: body, answer, explanation, comment, pronunciation, information and workspace.
///
/// A subclass supplies body and answer. Positions `y` and the answers of the break operations are the device's own.
class QuestionItem : public AbstractItem {
public:
    ~QuestionItem() override;

    int measureHeight(int width, OutputDevice& device) override;
    int findBreak(int width, int y, OutputDevice& device) override;
    void draw(OutputDevice& device) override;
    /// For the widest word of the body, beside the columns that come before it.
    int measureLeastWidth(OutputDevice& device) override;

    /// Without punctuation.
    virtual MString getNumberLabel() const;
    virtual int getIconColumnWidth() const;
    int measureNumberWidth(const OutputDevice& device) const;
    /// 0 unless the part codes ask for answer blanks.
    virtual int getBlankColumnWidth(const OutputDevice&) const { return 0; }
    /// How far below the item's top the first line of its body stands at that width.
    int measureBaseline(int width, OutputDevice& device);

protected:
    /// The parts that a subclass may do without.
    enum Feature : unsigned {
        HasHeader = 1,
        HasBody = 2, ///< And all that goes with one: without it only the header is left.
        HasAnswerPart = 4,
        HasExplanationPart = 8,
        HasPartCodes = 16,
        AllFeatures = 31,
    };

    /// Of a blank for a letter or a word, its number included.
    static constexpr int kLetterBlankWidth = 54;

    /// The node must hold a question.
    QuestionItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, unsigned features = AllFeatures);

    virtual bool showsNumber() const;
    /// What the number column is measured on.
    virtual MString getNumberPattern() const;

    /// The body is this one text, unless a subclass shows more.
    virtual MRefPtr<MFormattedText> getBodyText() const;
    virtual TextExtent measureBody(int width, OutputDevice& device);
    virtual void drawBody(OutputDevice& part);
    virtual int bodyBreak(OutputDevice& part, int y);

    // What follows "Answer: ", and what a key shows
    virtual TextExtent measureAnswer(int /*width*/, OutputDevice& /*device*/) { return {}; }
    virtual void drawAnswer(OutputDevice& /*part*/, int /*ascent*/) {}
    virtual int answerBreak(OutputDevice& part, int /*ascent*/, int /*y*/) { return part.getTop(); }

    virtual TextExtent measureExplanationText(int /*width*/, OutputDevice& /*device*/) { return {}; }
    virtual void drawExplanationText(OutputDevice& /*part*/, int /*ascent*/) {}
    virtual int explanationBreak(OutputDevice& part, int /*ascent*/, int /*y*/) { return part.getTop(); }

    /// The number again, and a line to write on.
    virtual void drawBlankColumn(OutputDevice& part, int ascent);
    /// The room that the punctuated number takes at the left of the blank column, the gap before the line included.
    int blankNumberRoom(const OutputDevice& device, const MString& number) const;
    /// Draws it at the part's left, right-aligned in room for the digits of the widest number, two at least, so that
    /// the lines of an answer sheet begin below one another whatever the type and the number of digits.
    void drawBlankNumber(OutputDevice& part, const MString& number, int ascent) const;
    /// The room that the blank column needs.
    virtual int getMinExtraHeight(const OutputDevice&) const { return 0; }

    MQuestion& question() const { return *question_; }
    bool hasCode(char16_t partCode) const { return partCodes_.view().find(partCode) != std::u16string_view::npos; }
    const MFont& numberStyle() const { return numberStyle_; }
    const MFont& labelStyle() const { return labelStyle_; }
    EmbedDisplayMode displayMode() const { return getContext().getDisplayMode(); }

    // Formatted texts as parts. The first baseline is `ascent` below the part's top, or the text's own if that is more.

    TextExtent measureText(const MRefPtr<MFormattedText>& text, int width, const OutputDevice& device) const;
    void drawText(const MRefPtr<MFormattedText>& text, OutputDevice& part, int ascent, TextKind kind) const;
    /// The same for a text whose extent at the part's width is known, as `measureText` answered it there.
    void drawText(const MRefPtr<MFormattedText>& text, OutputDevice& part, int ascent, TextKind kind,
                  const TextExtent& measured) const;
    int textBreak(const MRefPtr<MFormattedText>& text, const OutputDevice& part, int ascent, int y) const;
    /// Null for an empty text, unless the context shows empty fields.
    MRefPtr<MFormattedText> ifShown(MRefPtr<MFormattedText> text) const;
    void drawFeedbackText(MAnswer& answer, OutputDevice& part, int ascent) const;

    // A true/false question is explained once, by the feedback of its one answer or else by its own explanation,
    // whether it shows as a statement or as two choices.
    TextExtent measureStatementExplanation(int width, const OutputDevice& device) const;
    void drawStatementExplanation(OutputDevice& part, int ascent) const;
    int statementExplanationBreak(const OutputDevice& part, int ascent, int y) const;

    /// The room that the body of the item has when the whole item is `width` wide: less its number, its icons and
    /// its answer blank.
    int bodyWidth(int width, OutputDevice& device);

private:
    enum class Part;
    struct Band;
    struct Layout;

    bool has(Feature feature) const { return (features_ & feature) != 0; }
    bool inQuestionLayout() const { return hasFlag(ItemFlag::Question) && !hasFlag(ItemFlag::Dimmed); }
    const MFont& ownNumberStyle() const { return hasFlag(ItemFlag::Question) ? numberStyle_ : levelStyle_; }
    static MString labelOf(Part part);
    MString pointsText() const;
    MRefPtr<MFormattedText> pronunciationText() const;
    MRefPtr<MFormattedText> statementExplanation() const;

    const Layout& layout(int width, OutputDevice& device);
    bool headsKeyRun() const;
    void layoutHeader(Layout& layout, OutputDevice& device);
    void layoutHeading(Layout& layout, OutputDevice& device, int spaceAbove = 0);
    void layoutColumns(Layout& layout, OutputDevice& device);
    void layoutBody(Layout& layout, OutputDevice& device);
    void layoutKeyAnswer(Layout& layout, OutputDevice& device);
    void layoutLabelledPart(Layout& layout, Part part, OutputDevice& device);
    void layoutClosingParts(Layout& layout, OutputDevice& device);
    TextExtent measureContent(Part part, int width, OutputDevice& device);
    int measureWorkspace(int width, const OutputDevice& device) const;

    void drawBand(const Band& band, OutputDevice& part);
    void drawContent(Part kind, OutputDevice& part, int ascent);
    void drawColumns(const Layout& layout, OutputDevice& device);
    void drawNumber(OutputDevice& part, int ascent) const;
    /// The text whose width the number takes beside a blank.
    MString blankNumberShape(const MString& number) const;
    /// The width of that text, without the gap before the blank.
    int blankNumberWidth(const OutputDevice& device, const MString& number) const;
    /// In room of that width.
    void drawBlankNumber(OutputDevice& part, const MString& number, int width, int ascent) const;
    void drawWorkspace(OutputDevice& part) const;
    int bandBreak(const Band& band, OutputDevice& part, int y);
    int workspaceRulePitch() const;

    MRefPtr<MQuestion> question_;
    unsigned features_;
    MString partCodes_;
    MFont levelStyle_, numberStyle_, labelStyle_;
    std::unique_ptr<Layout> layout_;
};

} // namespace quillet
