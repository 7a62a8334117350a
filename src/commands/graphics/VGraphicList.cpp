/*
 * Lists the graphics placed over one text in a modal dialog, and moves, edits or removes them.
 * rows_ runs parallel to the entries of the text's EmbedRefList, so list row 3, rows_[2] and entry
 * 2 mean the same graphic; refresh() sets this up, and a deletion ends by calling it again. The
 * button handlers change the text through a short-lived EmbedRefList, or a plot through its
 * GraphicRef, and then call the redraw callback. setText() has to come before run(), since without
 * a text the list is empty and its buttons are disabled.
 */
#include "commands/graphics/VGraphicList.h"

#include "embed/ui/CRichTextWidget.h"
#include "embed/ui/PlotEditing.h"
#include "model/documents/MDocument.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/PlotVariables.h"
#include "model/question/MCalcVariant.h"
#include "shell/CTextCommand.h"

namespace quillet {
namespace {

bool isPlot(const GraphicRef& graphic) {
    return graphic.isKind(ResourceCategory::FunctionPlot);
}

class CPlacedGraphicsCommand final : public CTextCommand {
public:
    CPlacedGraphicsCommand(CRichTextWidget& area, MRefPtr<MCalcVariant> variables)
        : CTextCommand("Placed Graphics", area), variables_(std::move(variables)) {}

private:
    bool doIt() override {
        VGraphicList list;
        // The empty edit alters no characters. It sends the widget through its own edit path,
        // because the dialog changes the placed entries behind the widget's back.
        list.setText(
            area_.getText(), [this] { area_.edit([](MFormattedText&) {}); }, variables_.get());
        list.run();
        // True however the dialog was closed, since Apply and Delete have already changed the text
        // by then.
        return true;
    }

    MRefPtr<MCalcVariant> variables_;
};

class CPositionObject final : public CCommand {
public:
    CPositionObject(MRefPtr<MFormattedText> text, int index)
        : CCommand("Position Object"), text_(std::move(text)), index_(index) {}

private:
    bool prepare() override {
        // The present position fills the fields first. The dialog is bound to top_ and left_, so
        // what the user types is there for doIt(), and a cancelled dialog ends the command before
        // anything moves.
        const gfx::Point position = EmbedRefList(*text_).getPosition(index_);
        top_ = position.y;
        left_ = position.x;
        DModalDialog dialog{"DPositionDialog"};
        dialog.map("CSTEdTop", top_);
        dialog.map("CSTEdLeft", left_);
        return dialog.run();
    }

    bool doIt() override {
        EmbedRefList(*text_).setPosition(index_, {left_, top_});
        return true;
    }

    MRefPtr<MFormattedText> text_;
    int index_;
    int top_ = 0;
    int left_ = 0;
};

} // namespace

bool positionPlacedObject(MFormattedText& text, int index) {
    return runCommand<CPositionObject>(MRefPtr<MFormattedText>{&text}, index);
}

VGraphicList::VGraphicList() : DModalDialog("VGraphList") {
    kit::ListBox& list = listBox("CLBoxGraphic");
    list.onSelect([this](kit::Message&) { showSelected(); });
    // A double click takes the same path as the Position button, including its check for a
    // selected row.
    list.onDoubleClick([this](kit::Message&) { doPositionBut(); });
}

VGraphicList::~VGraphicList() = default;

// The manager has to be found before refresh(), which resolves every name against it. A null text
// gives a null manager and an empty list.
void VGraphicList::setText(MRefPtr<MFormattedText> text, std::function<void()> redraw, MCalcVariant* variables) {
    text_ = std::move(text);
    redraw_ = std::move(redraw);
    variables_ = variables;
    manager_ = text_ ? MDocument::findResourceManager(text_->getStore()) : nullptr;
    refresh();
}

void VGraphicList::refresh() {
    kit::ListBox& list = listBox("CLBoxGraphic");
    list.deselectAll();
    list.clear();
    rows_.clear();
    if (text_) {
        EmbedRefList entries(*text_);
        // The index moves on only past an entry that is kept. With A, a missing B and C, removing
        // entry 1 brings C to index 1, where the next pass checks it; advancing there would skip C
        // and put rows_ out of step with the text.
        for (int i = 0; i < entries.count();) {
            GraphicRef graphic(manager_, entries.getName(i));
            if (!graphic.isResolved()) {
                entries.remove(i);
                continue;
            }
            list.addRow(graphic.getFileSafeName());
            rows_.push_back(std::move(graphic));
            ++i;
        }
    }
    if (!rows_.empty()) {
        list.selectRow(1);
        list.showCell({1, 1});
    }
    // Called directly so that an empty list also clears the fields and disables the buttons.
    showSelected();
}

int VGraphicList::selectedIndex() const {
    const int row = listBox("CLBoxGraphic").selectedRow();
    // List rows count from 1 and rows_ from 0. With three rows, row 3 gives 2, while 0 or 4 gives
    // -1, which callers take as no selection.
    return row >= 1 && row <= static_cast<int>(rows_.size()) ? row - 1 : -1;
}

void VGraphicList::showSelected() {
    const int index = selectedIndex();
    enableWidgets({"CPButDelete", "CPButPosition", "CPButApply", "CSTEdTop", "CSTEdLeft"}, index >= 0);
    // The index test must stay first: it keeps -1 from being used as a subscript of rows_.
    button("CPButEdit").setEnabled(index >= 0 && isPlot(rows_[static_cast<std::size_t>(index)]) && canEditPlots());
    if (index < 0 || !text_) {
        field("CSTEdTop").setText(u"");
        field("CSTEdLeft").setText(u"");
        return;
    }
    const gfx::Point position = EmbedRefList(*text_).getPosition(index);
    field("CSTEdTop").setNumber(position.y);
    field("CSTEdLeft").setNumber(position.x);
}

void VGraphicList::applyPosition() {
    const int index = selectedIndex();
    if (index < 0 || !text_) return;
    const std::optional<int> top = field("CSTEdTop").number();
    const std::optional<int> left = field("CSTEdLeft").number();
    // Both numbers are needed. If either field holds none, the entry stays where it is instead of
    // moving along one axis.
    if (!top || !left) return;
    EmbedRefList entries(*text_);
    // An unchanged position is not written back. Points take x first, so left comes before top.
    if (entries.getPosition(index) != gfx::Point{*left, *top}) entries.setPosition(index, {*left, *top});
}

void VGraphicList::redrawText() {
    if (redraw_) redraw_();
}

void VGraphicList::doOKBut() {
    // OK also applies what is in the fields, so a typed position needs no Apply first.
    applyPosition();
    redrawText();
    closeWith(DialogResult::Ok);
}

void VGraphicList::doApplyBut() {
    applyPosition();
    redrawText();
    // Reads the stored position back, so a field whose text was not a number shows the real value
    // again.
    showSelected();
}

void VGraphicList::doDeleteBut() {
    const int index = selectedIndex();
    if (index < 0 || !text_) return;
    EmbedRefList(*text_).remove(index);
    redrawText();
    // Every later entry has moved down by one, so the rows are rebuilt before another handler can
    // use an index.
    refresh();
}

void VGraphicList::doPositionBut() {
    const int index = selectedIndex();
    if (index < 0 || !text_) return;
    if (positionPlacedObject(*text_, index)) redrawText();
    showSelected();
}

void VGraphicList::doEditBut() {
    const int index = selectedIndex();
    if (index < 0 || !isPlot(rows_[static_cast<std::size_t>(index)])) return;
    GraphicRef& graphic = rows_[static_cast<std::size_t>(index)];
    // Must live until the end of the function, so that the plot is read, edited and stored while
    // these values are the current ones.
    const CurrentVariantScope values(variables_.get());
    std::optional<PlotDefinition> plot = graphic.getPlot();
    // The editor works on a local copy, and the graphic changes only when the editor reports
    // success.
    if (plot && editPlot(*plot)) {
        graphic.setPlot(*plot);
        redrawText();
    }
}

void registerPlacedGraphicsCommand() {
    VProcRegistry::addCallbackProc("VGraphicList::doOKBut", &VGraphicList::doOKBut);
    VProcRegistry::addCallbackProc("VGraphicList::doApplyBut", &VGraphicList::doApplyBut);
    VProcRegistry::addCallbackProc("VGraphicList::doDeleteBut", &VGraphicList::doDeleteBut);
    VProcRegistry::addCallbackProc("VGraphicList::doEditBut", &VGraphicList::doEditBut);
    VProcRegistry::addCallbackProc("VGraphicList::doPositionBut", &VGraphicList::doPositionBut);
    // The command is offered while the window is editing text, yet the action still checks the
    // widget, as there may be none with the focus.
    CommandTable::add(
        Cmd::PlacedGraphics,
        [](VAppWindow& window) {
            if (CRichTextWidget* area = window.focusedTextWidget())
                runCommand<CPlacedGraphicsCommand>(*area, window.getSelectedVariables());
        },
        [](VAppWindow& window) { return window.isEditingText(); });
}

} // namespace quillet
