#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"
#include "util/MString.h"

namespace quillet {

class MFormattedText;
class MNode;
class VPrintableWindow;

/// What was typed into one text on a window's pages, kept as the window's undo step once the edit has ended, so that
/// it displaces whatever stood to be undone or redone before.
///
/// It is made once the window has stored the text, so doing it changes nothing. Undo gives the text back what it held
/// when the edit began, and the question its label and pencil mark of then; Redo gives both what the edit left. Each
/// commits the document and tells the observers.
class CTypingCommand final : public CCommand {
public:
    /// `before` is a copy of `text` as it was when the edit began. `shown` is the node whose element showed the text,
    /// and `question` its question; either may be null. Make it before the window marks the question edited.
    CTypingCommand(VPrintableWindow& window, MRefPtr<MFormattedText> text, MRefPtr<MFormattedText> before,
                   MRefPtr<MNode> shown, MRefPtr<MNode> question);
    ~CTypingCommand() override;

private:
    /// One state of the text and of what marks its question as changed.
    struct Version {
        MRefPtr<MFormattedText> text;
        MString label;
        bool marked = false;
    };

    bool doIt() override { return true; }
    bool undoIt() override { return exchange(false); }
    bool redoIt() override { return exchange(true); }
    void recoverFromFailure() override;

    /// Puts the other version in place and keeps the present one as the other. `edit`: the observers hear of an edit.
    bool exchange(bool edit);
    [[nodiscard]] Version present() const;

    VPrintableWindow& window_;
    MRefPtr<MFormattedText> text_;
    MRefPtr<MNode> shown_;
    MRefPtr<MNode> question_;
    Version other_;
};

} // namespace quillet
