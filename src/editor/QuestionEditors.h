#pragma once

#include "model/outline/MNode.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"

namespace quillet {

/// Registers a command that opens an editor of the selected question: the one of that kind already open for the
/// window's document, or a new one. `show(editor, window, node)` puts the question into it. A text of the window that
/// is being written stays open.
template <class Editor, class Show>
void addQuestionEditorCommand(Cmd command, Show show) {
    CommandTable::add<VDocumentWindow>(
        command,
        [show](VDocumentWindow& window) {
            const auto node = window.getCurrentQuestionNode();
            if (!node) return;
            // A text being written stays open, so that a variable can be put where its caret stands.
            Editor* editor = nullptr;
            for (Editor* open : openWindows<Editor>())
                if (open->getQuestionNode() && open->getQuestionNode()->getProblemSet() == window.getProblemSet())
                    editor = open;
            if (!editor) editor = &makeWindow<Editor>();
            window.keepAbove(*editor);
            show(*editor, window, node);
            editor->show();
        },
        [](VDocumentWindow& window) { return window.isEditable() && window.getCurrentQuestionNode() != nullptr; });
}

} // namespace quillet
