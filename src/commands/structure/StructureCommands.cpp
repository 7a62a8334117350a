#include "commands/structure/StructureCommands.h"

#include "commands/structure/CCopy.h"
#include "commands/structure/CDeleteCommand.h"
#include "shell/CommandTable.h"
#include "shell/VClipWin.h"
#include "windows/VPrintableWindow.h"

namespace quillet {
namespace {

bool hasSelection(VDocumentWindow& window) {
    return !window.getSelectedNodes().isEmpty();
}

bool mayRemove(VPrintableWindow& window) {
    return window.isEditable() && hasSelection(window);
}

} // namespace

void registerStructureCommands() {
    CommandTable::add<VDocumentWindow>(
        Cmd::Copy, [](VDocumentWindow& window) { runCommand<CCopy>(window); }, hasSelection);
    CommandTable::add<VPrintableWindow>(
        Cmd::Cut, [](VPrintableWindow& window) { window.run<CCut>(window); }, mayRemove);
    CommandTable::add<VPrintableWindow>(
        Cmd::Delete, [](VPrintableWindow& window) { window.run<CDeleteCommand>(window); }, mayRemove);
    CommandTable::add<VPrintableWindow>(
        Cmd::Paste, [](VPrintableWindow& window) { window.run<CPasteCommand>(window); },
        [](VPrintableWindow& window) { return clipboardHasItems() && window.canInsertAtSelection(); });
    CommandTable::add<VPrintableWindow>(
        Cmd::PasteBefore, [](VPrintableWindow& window) { window.run<CPasteCommand>(window, InsertPlace::Before); },
        [](VPrintableWindow& window) {
            return clipboardHasItems() && hasSelection(window) && window.canPasteAt(window.getFirstSelected().get());
        });
}

} // namespace quillet
