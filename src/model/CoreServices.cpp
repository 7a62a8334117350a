/*
 * Installs functions from higher layers, such as the folder preference reader, the line spill
 * factory and the text translators, into lower ones for as long as one CoreServices lives. The
 * constructor starts the text engine before installing them, and the destructor puts an empty
 * function in the place of each.
 */
#include "model/CoreServices.h"

#include "model/documents/MScratchDocument.h"
#include "model/prefs/Preferences.h"
#include "model/text/TextEngine.h"
#include "platform/os/Failure.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"

namespace quillet {
namespace {

/// Keeps the lines of a very long text file in a scratch document.
class ScratchLines final : public LineSpillStore {
public:
    explicit ScratchLines(MRefPtr<MScratchDocument> document) : document_(std::move(document)) {}

    std::int32_t put(const MString& line) override { return static_cast<std::int32_t>(document_->putText(line)); }
    MString get(std::int32_t id) override { return document_->getText(static_cast<ObjectID>(id)); }
    void flush() override { document_->commitTexts(); }

private:
    MRefPtr<MScratchDocument> document_;
};

std::unique_ptr<LineSpillStore> makeScratchLines(const MString& path) {
    auto document = makeRef<MScratchDocument>(path);
    // A scratch document that did not open gives null instead of a store.
    return document->isOpen() ? std::make_unique<ScratchLines>(std::move(document)) : nullptr;
}

MString folderFromPreferences(FolderPreference folder) {
    return getPreferenceString(folder == FolderPreference::Tests ? Pref::TestsFolder : Pref::TestbanksFolder);
}

} // namespace

CoreServices::CoreServices(TextTranslators translators) : translators_(std::move(translators)) {
    // A throw from here skips the destructor, so this comes before anything that the destructor
    // would have to undo.
    if (!RichTextInit())
        throw Failure(os::OutOfMemory, "The rich-text engine failed to initialize. Check that VEDezuz is present.");
    setEngineRelayoutOption(true);
    createAppFolders();
    setFolderPreferenceReader(folderFromPreferences);
    setLineSpillFactory(makeScratchLines);
    setTextTranslators(translators_);
    if (translators_.installClipboard) translators_.installClipboard();
}

CoreServices::~CoreServices() {
    // The preferences go first, while the text engine still runs and the store is still up:
    // storeEnvironment_ is a member and ends only after this body.
    shutDownPreferences();
    if (translators_.releaseTemplates) translators_.releaseTemplates();
    RichTextShutdown();
    setTextTranslators({});
    setLineSpillFactory({});
    setFolderPreferenceReader({});
}

} // namespace quillet
