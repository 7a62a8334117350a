/*
 * Saves through the document of the problem set, and treats a missing set or document as a failed
 * save.
 */
#include "shell/CDatabaseSave.h"

#include "model/documents/MDocument.h"
#include "model/sets/MProblemSet.h"
#include "shell/VBusyWin.h"
#include "util/Errors.h"

#include <optional>

namespace quillet {

CDatabaseSave::CDatabaseSave(MRefPtr<MProblemSet> problemSet, ShowProgress progress)
    : CCommand("Database Save"), problemSet_(std::move(problemSet)), progress_(progress) {}

bool CDatabaseSave::doIt() {
    std::optional<VBusyWin> busy;
    if (progress_ == ShowProgress::Yes) busy.emplace(kSaving);
    const auto document = problemSet_ ? problemSet_->getDocument() : nullptr;
    if (document && document->saveChanges()) return true;
    // Takes the busy window down first, so that it does not stay up behind the alert.
    busy.reset();
    report_error_alert("Unable to save changes.");
    return false;
}

} // namespace quillet
