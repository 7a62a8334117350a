/*
 * Wraps another display context and answers nearly every question by asking it, so exported
 * questions follow the window's styles, numbering and layout. Only two things differ: the part
 * codes can be replaced by the export's own, and both true/false choice switches are off. Nothing
 * is cached; each call goes to the wrapped context, so a change there shows at the next call.
 */
#pragma once

#include "render/context/ItemDisplayContext.h"

namespace quillet {

/// How questions look when they are exported as they print: as the window the export started from shows them, but
/// with the parts that the export names, and a true/false question gives its answer as the word "TRUE" or "FALSE"
/// rather than as two lettered choices.
class ExportItemContext final : public ItemDisplayContext {
public:
    /// `shown` must outlive the context. `partCodes` are the `PartCode` letters of the export; empty keeps those of
    /// the window.
    ExportItemContext(const ItemDisplayContext& shown, MString partCodes)
        : shown_(shown), partCodes_(std::move(partCodes)) {}

    // The forwarding is written out method by method. A virtual added to ItemDisplayContext with a
    // default body needs a line here too, or exports would quietly use that default in place of
    // the window's answer.
    MFont getFifthStyle(const MNode& node) const override { return shown_.getFifthStyle(node); }
    MFont getQuestionStyle(const MNode& node) const override { return shown_.getQuestionStyle(node); }
    MFont getLevelStyle(const MNode& node, int depth) const override { return shown_.getLevelStyle(node, depth); }
    MFont getHeadingStyle(const MNode& node) const override { return shown_.getHeadingStyle(node); }
    MFont getNumberStyle(const MNode& node) const override { return shown_.getNumberStyle(node); }
    MFont getLabelStyle(const MNode& node) const override { return shown_.getLabelStyle(node); }

    bool getBimodalMode() const override { return shown_.getBimodalMode(); }
    // Fixed to false whatever the window says. It goes together with showTrueFalseChoiceWords
    // below; both have to stay off for a true/false question to give its answer as a single word.
    bool showTrueFalseAsChoice() const override { return false; }
    DisplayType getVocabularyForm() const override { return shown_.getVocabularyForm(); }
    bool getVocabularyHeadingForm() const override { return shown_.getVocabularyHeadingForm(); }

    bool showHeader() const override { return shown_.showHeader(); }
    bool showHeading(const MNode& node) const override { return shown_.showHeading(node); }
    bool showNote(const MNode& node) const override { return shown_.showNote(node); }
    bool showInstruction(const MNode& node) const override { return shown_.showInstruction(node); }
    bool showPoints(const MNode& node) const override { return shown_.showPoints(node); }
    MString getHeadingText(DisplayType type) const override { return shown_.getHeadingText(type); }

    // Numbers and their punctuation come from the window, so a question carries the number it has
    // there, not its position in the exported file.
    bool showNumber(const MNode& node) const override { return shown_.showNumber(node); }
    MString getNumberText(const MNode& node) const override { return shown_.getNumberText(node); }
    NumberPunctuation getNumberPunctuation(const MNode& node) const override {
        return shown_.getNumberPunctuation(node);
    }
    MString getLocationText(const MNode& node) const override { return shown_.getLocationText(node); }
    MString getLabelText(const MNode& node) const override { return shown_.getLabelText(node); }
    int getIndentLevel(const MNode& node) const override { return shown_.getIndentLevel(node); }

    // How choices are laid out and lettered is left to the window; the export's part codes have no
    // influence on this group.
    bool showChoices() const override { return shown_.showChoices(); }
    bool useSingleColumnChoices() const override { return shown_.useSingleColumnChoices(); }
    bool useSideBySideLayout() const override { return shown_.useSideBySideLayout(); }
    int getChoiceRowSpacing() const override { return shown_.getChoiceRowSpacing(); }
    int getSpaceBeforeChoices() const override { return shown_.getSpaceBeforeChoices(); }
    ChoiceLetterStyle getChoiceLetterStyle() const override { return shown_.getChoiceLetterStyle(); }
    bool alternateEvenLetters() const override { return shown_.alternateEvenLetters(); }
    bool markPinnedChoices(const MNode& node) const override { return shown_.markPinnedChoices(node); }
    ColorCode getCorrectAnswerColor() const override { return shown_.getCorrectAnswerColor(); }
    bool getShuffleAnswersSetting() const override { return shown_.getShuffleAnswersSetting(); }

    // The export's codes apply to every node alike, so `node` matters only when the window is
    // asked. An empty string means that the export names no parts; it cannot be used to ask for a
    // question without any parts.
    MString getPartCodes(const MNode* node) const override {
        return partCodes_.isEmpty() ? shown_.getPartCodes(node) : partCodes_;
    }
    // Follows the same rule as getPartCodes. The two must switch over together, or the text parts
    // would follow the window while the others follow the export.
    MString getTextPartCodes(const MNode* node) const override {
        return partCodes_.isEmpty() ? shown_.getTextPartCodes(node) : partCodes_;
    }
    // These switches still come from the window, even for a part that the export names.
    bool showAnswerOption() const override { return shown_.showAnswerOption(); }
    bool showEmptyAnswers() const override { return shown_.showEmptyAnswers(); }
    bool showEmptyFields() const override { return shown_.showEmptyFields(); }
    bool showTrueFalsePrompt(const MNode& node) const override { return shown_.showTrueFalsePrompt(node); }
    bool showTrueFalseChoiceWords() const override { return false; }
    // The export may choose which descriptors appear, but their captions remain the window's.
    MString getDescriptorLabel(Descriptor descriptor, const MNode& node) const override {
        return shown_.getDescriptorLabel(descriptor, node);
    }
    MString getPageReferenceText(const MString& reference) const override {
        return shown_.getPageReferenceText(reference);
    }
    bool showWorkspace() const override { return shown_.showWorkspace(); }
    int getWorkspaceFactor() const override { return shown_.getWorkspaceFactor(); }
    int getEssayLineCount(const MNode& node) const override { return shown_.getEssayLineCount(node); }
    int getPartSpacing() const override { return shown_.getPartSpacing(); }

    int getPageColumnCount() const override { return shown_.getPageColumnCount(); }
    bool groupMatchingQuestions() const override { return shown_.groupMatchingQuestions(); }
    int getKeepTogetherPercent() const override { return shown_.getKeepTogetherPercent(); }
    EmbedDisplayMode getDisplayMode() const override { return shown_.getDisplayMode(); }

private:
    // Held by reference and not owned: each forwarded call reads it, so destroying the wrapped
    // context first would leave this one dangling.
    const ItemDisplayContext& shown_;
    // Set once by the constructor, so one context serves one choice of parts.
    MString partCodes_;
};

} // namespace quillet
