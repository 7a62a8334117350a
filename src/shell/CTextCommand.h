#pragma once

#include "shell/CommandTable.h"
#include "shell/VAppWindow.h"

namespace quillet {

/// A command on the text that is being edited. Whatever can be undone of it, the text undoes.
class CTextCommand : public CCommand {
protected:
    CTextCommand(MString name, CRichTextWidget& area) : CCommand(std::move(name)), area_(area) {}

    CRichTextWidget& area_;
};

/// Has every window run it on its focused text, which also decides whether it is enabled.
template <std::derived_from<CTextCommand> Command>
void addTextCommand(Cmd command) {
    CommandTable::add(
        command,
        [](VAppWindow& window) {
            if (CRichTextWidget* area = window.focusedTextWidget()) runCommand<Command>(*area);
        },
        [](VAppWindow& window) { return window.isEditingText(); });
}

} // namespace quillet
