#include "model/fields/Fields.h"
#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "platform/os/Unicode.h"
#include "shell/VEditWin.h"
#include "shell/toolbar/FormatCommands.h"

#include <algorithm>

/// The commands of an editing window, and how menus and toolbars show which of them apply.
namespace quillet {
namespace {

constexpr int kLargestFontSize = 99;

struct ToolbarSwitch {
    Cmd command;
    std::string_view toolbar;
    Pref preference;
};
constexpr ToolbarSwitch kToolbarSwitches[] = {
    {Cmd::CommandToolbar, kCommandToolbar, Pref::ShowCommandToolbar},
    {Cmd::TextToolbar, kTextToolbar, Pref::ShowTextToolbar},
    {Cmd::EquationToolbar, kEquationToolbar, Pref::ShowEquationToolbar},
};

struct Alignment {
    Cmd command;
    Tool tool;
    Justification justification;
};
constexpr Alignment kAlignments[] = {
    {Cmd::AlignLeft, Tool::AlignLeft, Justification::Left},
    {Cmd::AlignCenter, Tool::AlignCenter, Justification::Center},
    {Cmd::AlignRight, Tool::AlignRight, Justification::Right},
    {Cmd::AlignJustified, Tool::AlignJustified, Justification::Full},
};

constexpr std::pair<char16_t, Cmd> kCommandKeys[] = {
    {u'B', Cmd::StyleBold}, {u'I', Cmd::StyleItalic}, {u'U', Cmd::StyleUnderline}, {u'X', Cmd::Cut},  {u'C', Cmd::Copy},
    {u'V', Cmd::Paste},     {u'A', Cmd::SelectAll},   {u'Z', Cmd::Undo},           {u'Y', Cmd::Redo},
};

bool takesFormats(const CRichTextWidget& area) {
    return area.getKind() == RichTextKind::Full && !area.isReadOnly();
}

bool doClipboardCommand(Cmd command, CRichTextWidget& area) {
    const MRefPtr<MFormattedText> text = area.getText();
    const auto editIf = [&](bool possible, void (MFormattedText::*change)()) {
        if (possible) area.edit(change);
        return true;
    };
    switch (command) {
    case Cmd::Undo: return editIf(text->canUndo(), &MFormattedText::undo);
    case Cmd::Redo: return editIf(text->canRedo(), &MFormattedText::redo);
    case Cmd::Cut: return editIf(text->hasSelection(), &MFormattedText::cut);
    case Cmd::Paste: return editIf(text->canPaste(), &MFormattedText::paste);
    case Cmd::Delete: return editIf(text->hasSelection(), &MFormattedText::clearSelection);
    case Cmd::Copy: text->copy(); return true;
    case Cmd::SelectAll:
        text->selectAll(true);
        area.notifyEdited();
        return true;
    default: return false;
    }
}

bool doFieldCommand(Cmd command, const CRichTextWidget& area) {
    switch (command) {
    case Cmd::InsertDate: area.canvas().send(kInsertDateField); return true;
    case Cmd::InsertPageNumber: area.canvas().send(kInsertPageNumberField); return true;
    case Cmd::InsertChapterNumber: area.canvas().send(kInsertNumberField); return true;
    default: return false;
    }
}

} // namespace

bool VEditWin::doCommand(kit::Id command) {
    return doTextEditCommand(command.as<Cmd>());
}

void VEditWin::commandKeyPressed(char16_t key) {
    const auto* found = std::ranges::find(kCommandKeys, toUpperCase(key), [](const auto& each) { return each.first; });
    if (found == std::end(kCommandKeys)) return;
    const bool redoes = found->second == Cmd::Undo && kit::currentModifiers().shift;
    window().sendCommand(redoes ? Cmd::Redo : found->second);
}

bool VEditWin::doTextEditCommand(Cmd command) {
    if (doWindowCommand(command)) return true;
    CRichTextWidget* area = focusedTextWidget();
    if (!area) return false;
    if (command == Cmd::Paste) {
        doClipboardCommand(command, *area);
        // Fields pasted from another question show what this one's variables make of them, as its print will.
        if (const auto variables = getSelectedVariables()) showVariableValues(*area, *variables);
        return true;
    }
    if (command != Cmd::Print)
        return doClipboardCommand(command, *area) || doFieldCommand(command, *area) || doFormatCommand(command, *area);
    kit::printWidget(area->canvas(), window().title());
    return true;
}

bool VEditWin::doWindowCommand(Cmd command) {
    switch (command) {
    case Cmd::Save:
        if (save()) markSaved();
        return true;
    case Cmd::CancelEditor: markSaved(); [[fallthrough]];
    case Cmd::Close: requestClose(); return true;
    case Cmd::CommandToolbar:
    case Cmd::TextToolbar:
    case Cmd::EquationToolbar: toggleToolbar(command); return true;
    case Cmd::Ruler:
        setPreference(Pref::ShowRuler, !isPreferenceOn(Pref::ShowRuler));
        syncRulerWithPreference();
        layoutPanels();
        return true;
    case Cmd::TextMarks:
        showsTextMarks_ = !showsTextMarks_;
        window().forEach([this](kit::Widget& each) {
            if (CRichTextWidget* area = CRichTextWidget::of(&each)) area->setDisplayFlag(showsTextMarks_);
        });
        return true;
    case Cmd::VariableNames:
        setEmbedDisplayMode(displayMode_ == EmbedDisplayMode::Value ? EmbedDisplayMode::RenderedSource
                                                                    : EmbedDisplayMode::Value);
        return true;
    default: return false;
    }
}

void VEditWin::toggleToolbar(Cmd command) {
    EditToolbar* toolbar = getEditToolbar();
    if (!toolbar) return;
    const ToolbarSwitch& chosen = *std::ranges::find(kToolbarSwitches, command, &ToolbarSwitch::command);
    const bool shown = !toolbar->isToolbarShown(chosen.toolbar);
    setPreference(chosen.preference, shown);
    toolbar->showToolbar(chosen.toolbar, shown);
}

bool VEditWin::doFormatCommand(Cmd command, CRichTextWidget& area) {
    const auto format = [&](const std::function<void(MFormattedText&)>& change) {
        if (takesFormats(area)) area.edit(change);
        return true;
    };
    if (const auto style = styleOfCommand(command))
        return format([&](MFormattedText& text) { text.setTextStyle(*style); });
    if (const auto color = colorOfCommand(command))
        return format([&](MFormattedText& text) { text.setTextColor(*color); });
    for (const Alignment& alignment : kAlignments)
        if (alignment.command == command)
            return format([&](MFormattedText& text) { text.setJustification(alignment.justification); });

    const EditToolbar* toolbar = getEditToolbar();
    if (!toolbar) return false;
    if (const MString name = toolbar->getFontName(); command == Cmd::Font && !name.isEmpty())
        return format([&](MFormattedText& text) { text.setFontName(name); });
    if (const int size = toolbar->getFontSize(); command == Cmd::FontSize && size >= 1 && size <= kLargestFontSize)
        return format([&](MFormattedText& text) { text.setFontSize(size); });
    return false;
}

void VEditWin::updateMenus() {
    const EditToolbar* toolbar = getEditToolbar();
    for (const ToolbarSwitch& each : kToolbarSwitches) {
        enableMenuItem(each.command, toolbar != nullptr);
        checkMenuItem(each.command, toolbar && toolbar->isToolbarShown(each.toolbar));
    }
    const kit::Widget* ruler = findWidget("CPanelRuler");
    enableMenuItem(Cmd::Ruler, ruler != nullptr);
    checkMenuItem(Cmd::Ruler, ruler && ruler->isShown());
    checkMenuItem(Cmd::TextMarks, showsTextMarks_);
    checkMenuItem(Cmd::VariableNames, displayMode_ != EmbedDisplayMode::Value);
    if (CRichTextWidget* area = focusedTextWidget()) updateTextMenus(*area);
}

void VEditWin::updateTextMenus(CRichTextWidget& area) {
    const MRefPtr<MFormattedText> text = area.getText();
    const bool writable = !area.isReadOnly();
    const bool formats = takesFormats(area);
    const bool inTable = text->isSelectionInTable();
    const std::pair<Cmd, bool> rules[] = {
        {Cmd::Undo, writable && text->canUndo()},
        {Cmd::Redo, writable && text->canRedo()},
        {Cmd::Cut, writable && text->hasSelection()},
        {Cmd::Copy, text->hasSelection()},
        {Cmd::Paste, writable && text->canPaste()},
        {Cmd::Delete, writable && text->hasSelection()},
        {Cmd::SelectAll, true},
        {Cmd::TextMarks, true},
        {Cmd::InternationalCharacters, writable},
        {Cmd::InsertDate, formats},
        {Cmd::InsertPageNumber, formats},
        {Cmd::GraphicFromFile, formats},
        {Cmd::Paragraph, formats},
        {Cmd::InsertTable, formats && !inTable},
        {Cmd::ModifyTable, formats && inTable},
        {Cmd::InsertCells, formats && inTable},
        {Cmd::DeleteCells, formats && inTable},
    };
    for (const auto& [command, enabled] : rules) enableMenuItem(command, enabled);

    const auto offer = [&](kit::Id command, bool checked) {
        enableMenuItem(command, formats);
        checkMenuItem(command, checked);
    };
    const Justification justification = text->getJustification();
    for (const Alignment& alignment : kAlignments) offer(alignment.command, alignment.justification == justification);
    const std::uint32_t style = text->getTextStyle(true);
    for (const auto& [command, bits] : styleCommands()) offer(command, hasStyle(style, bits));
    const ColorCode color = text->getTextColor();
    for (const auto& [command, code] : colorCommands()) offer(command, code == color);
}

void VEditWin::enableTextEditCommands() {
    EditToolbar* toolbar = getEditToolbar();
    if (!toolbar) return;
    toolbar->reset();
    const CRichTextWidget* area = focusedTextWidget();
    if (!area) return;

    using enum Tool;
    const MRefPtr<MFormattedText> text = area->getText();
    toolbar->setFontName(text->getFontName());
    toolbar->setFontSize(text->getFontSize());
    toolbar->setItemEnabled(Copy, text->hasSelection());
    if (area->isReadOnly()) return;

    toolbar->setItemsEnabled({Cut, Delete}, text->hasSelection());
    toolbar->setItemEnabled(Paste, text->canPaste());
    toolbar->setItemsEnabled(
        {Operators, Relations, Logic, Geometry, Arrows, GreekCapitals, GreekLetters, ScriptLetters, OtherSymbols},
        true);
    toolbar->setItemsEnabled({Fractions, Scripts}, area->getKind() != RichTextKind::SymbolsOnly);
    if (area->getKind() != RichTextKind::Full) return;

    toolbar->setItemsEnabled({BarsAndArrows, Accents, Calculus, Fences, Matrices, Bold, Italic, Underline, Colors},
                             true);
    for (const std::string_view box : {kFontBox, kFontSizeBox, kStyleBox}) toolbar->setControlEnabled(box, true);
    const std::uint32_t style = text->getTextStyle(true);
    toolbar->setItemDown(Bold, style & TextStyle::Bold);
    toolbar->setItemDown(Italic, style & TextStyle::Italic);
    toolbar->setItemDown(Underline, style & TextStyle::Underline);
    const Justification justification = text->getJustification();
    for (const Alignment& alignment : kAlignments) {
        toolbar->setItemEnabled(alignment.tool, true);
        toolbar->setItemDown(alignment.tool, alignment.justification == justification);
    }
}

} // namespace quillet
