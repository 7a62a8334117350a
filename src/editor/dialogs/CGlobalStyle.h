#pragma once

#include "commands/CDocumentCommand.h"
#include "model/text/MFont.h"
#include "model/text/ParagraphFormat.h"

namespace quillet {

/// Gives one font and paragraph format to chosen kinds of text of the selected questions, or of all of them, and
/// makes it the style of new texts of those kinds. It cannot be undone.
class CGlobalStyle final : public CDocumentCommand {
public:
    struct Settings {
        bool questions = true, answers = true, explanations = false, comments = false;
        bool selectedOnly = false;
        MFont font;
        ParagraphFormat paragraph;
    };

    explicit CGlobalStyle(VDocumentWindow& window);
    /// Without asking.
    CGlobalStyle(VDocumentWindow& window, Settings settings);

private:
    bool prepare() override;
    bool apply(ChangeBatch& batch) override;

    bool asks_;
    Settings settings_;
};

/// Global Style, for a test or testbank window that can be edited.
void registerGlobalStyleCommand();

} // namespace quillet
