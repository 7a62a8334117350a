#pragma once

#include "platform/kit/Message.h"

#include <functional>
#include <string>

namespace quillet {

class CRichTextWidget;

/// The usual answers to the notices of a rich text. Every `CRichTextWidget` calls it for its canvas's messages, after
/// the canvas's procedures; nobody else needs to.
///
/// It draws and measures graphics and plots, keeps the caret in view, takes dropped text and files, inserts fields,
/// and tells the enclosing `RichTextHost` of changes and of the focus. A double click on a graphic or plot that nobody
/// has claimed selects it and sends the window `Cmd::EditGraphic` or `Cmd::EditPlot`.
void richTextAreaProc(CRichTextWidget& area, kit::Message& message);

/// Whether the focus has gone to a box of a toolbar, which works on the text that had it.
[[nodiscard]] bool isFocusInToolbar();

/// Who inserts a file that is dropped on a `CRichText`, where the caret then stands. False when it is no graphic.
/// Until one is set, the areas take no files.
using GraphicFileInserter = std::function<bool(CRichTextWidget& area, const std::string& path)>;
void setGraphicFileInserter(GraphicFileInserter inserter);

} // namespace quillet
