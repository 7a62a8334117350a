#pragma once

#include "platform/kit/Text.h"
#include "plot/views/PlotView.h"
#include "shell/CCommand.h"
#include "util/MRefPtr.h"

#include <optional>

namespace quillet {

class CRichTextWidget;
class MCalcVariant;

/// Inserts a new function plot of one kind at the selection of the text being edited, once the user has made it in
/// the plot window and pressed Done. It is neither undoable nor cancellable, and a widget without a text takes nothing.
/// The plot is made with the values of `variables`, those of the question whose text it goes into, if any.
class CInsertFunctionPlot final : public CCommand {
public:
    CInsertFunctionPlot(CRichTextWidget* area, PlotKind kind, MCalcVariant* variables = nullptr);
    ~CInsertFunctionPlot() override;

    [[nodiscard]] PlotKind kind() const { return kind_; }

private:
    bool doIt() override;
    bool undoIt() override { return true; }

    CRichTextWidget* area_;
    PlotKind kind_;
    MRefPtr<MCalcVariant> variables_;
};

/// The plot kind of the insert commands (cartesian, polar, number line); nothing for another command.
[[nodiscard]] std::optional<PlotKind> plotKindOfCommand(kit::Id command);

/// Insert > Graph and editing the plot at the caret, in every window that edits rich text.
void registerPlotCommands();

} // namespace quillet
