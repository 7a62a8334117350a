/*
 * Reports on live objects and on the file of the open document, with each result replacing the
 * last in one report field. The buttons that need a document go through `onDocumentButton`, which
 * settles the edit, the undo step and unsaved changes before it calls the action. The map comes
 * from watching a forced commit, and defragmenting is a compacting commit.
 */
#include "shell/VDebugWin.h"

#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MRichText.h"
#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "render/devices/OutputDevice.h"
#include "render/elements/PrintElement.h"
#include "render/items/AbstractItem.h"
#include "shell/VDocumentWindow.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {
namespace {

/// Every record of the file, in file order.
std::vector<DbRecordTrace> traceRecords(CDbStore& store) {
    std::vector<DbRecordTrace> records;
    // Clears the hook on every way out, also when the commit throws, because the hook refers to
    // the local `records`.
    struct Listening {
        ~Listening() { dbStoreSettings().commitTrace = {}; }
    } listening;
    dbStoreSettings().commitTrace = [&records](const DbRecordTrace& record) {
        if (record.mark != 0) records.push_back(record);
    };
    store.commit(DbCommit::Force);
    // Commit order need not be file order; records with equal marks keep the order in which they
    // were reported.
    std::ranges::stable_sort(records, {}, &DbRecordTrace::mark);
    return records;
}

// One line for each record, with tabs between: mark 128, length 40, ID 7 and no class give 128,
// 40, 7, (blob).
std::string describe(const std::vector<DbRecordTrace>& records) {
    std::string map = "position\tlength\tID\tclass\n";
    for (const DbRecordTrace& record : records) {
        const CDbClassInfo* info = record.classID == DbClass::None ? nullptr : CDbClassInfo::lookup(record.classID);
        map += std::to_string(record.mark) + '\t' + std::to_string(record.length) + '\t' + std::to_string(record.id) +
               '\t' + (info ? info->getName() : "(blob)") + '\n';
    }
    return map;
}

} // namespace

VDebugWin::VDebugWin() : VWindow("VDebugWin", "CDebugWin") {
    button("CPButCounts").onClick([this] { showObjectCounts(); });
    onDocumentButton("CPButMap", &VDebugWin::writeDatabaseMap);
    onDocumentButton("CPButDefragment", &VDebugWin::defragment);
    showObjectCounts();
}

void VDebugWin::onDocumentButton(std::string_view name, void (VDebugWin::*action)(MDocument&)) {
    button(name).onClick([this, action] {
        // Looked up at each click, since another document may have been opened in the meantime.
        const VMainWin* main = VMainWin::instance();
        VDocumentWindow* shown = main ? main->paneWindow<VDocumentWindow>(VMainWin::Pane::Document) : nullptr;
        if (!shown || !shown->isEditable()) return report_error_alert("Open a test or testbank first.");
        // The order matters: ending the edit first lets the save include its text, and the action
        // must not run on a file that could not be saved.
        shown->endEditing();
        shown->clearLastCommand();
        if (!shown->getDocument()->saveChanges()) return report_error_alert("Unable to save changes.");
        (this->*action)(*shown->getDocument());
    });
}

void VDebugWin::showObjectCounts() {
    const std::pair<const char*, std::size_t> counts[] = {
        {"Persistent Objects", CDbPersist::getLiveCount()}, {"Rich Texts", MRichText::getInstanceCount()},
        {"Layout Elements", PrintElement::getLiveCount()},  {"Items", AbstractItem::getLiveCount()},
        {"Output Devices", OutputDevice::getLiveCount()},   {"Cached Bytes", DbCache::bytesInUse()},
    };
    MString text;
    for (const auto& [what, count] : counts)
        text += MString::concat("Number of ", what, " in mem = ~", MString{count}, "\n");
    field("CMTEdReport").setText(text);
}

void VDebugWin::writeDatabaseMap(MDocument& document) {
    // The map goes beside the user's file: `Unit1.abc` gives `Unit1_map.txt`.
    const MString path = stripExtension(document.getUserPath()) + "_map.txt";
    os::writeFile(toSystemPath(path), asBytes(describe(traceRecords(document.getStore()))));
    field("CMTEdReport").setText("The map is in " + path);
}

void VDebugWin::defragment(MDocument& document) {
    // A no skips just the removal; the file is compacted either way.
    if (confirmAlert("Remove unused graphics?")) {
        const auto resources = document.getResourceManager();
        for (const auto graphics = resources->iterateGraphics(); const auto& graphic : graphics)
            resources->removeResource(graphic, MResourceManager::Removal::IfUnused);
    }
    CDbStore& store = document.getStore();
    // Read before the commit, since the same call gives the new length afterwards.
    const MString before{store.getFileLength()};
    store.commit(DbCommit::Compact);
    field("CMTEdReport").setText(MString::concat("From ", before, " to ", MString{store.getFileLength()}, " bytes."));
}

} // namespace quillet
