#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MProblemSet;

/// What the busy window says while a document is written.
inline constexpr const char* kSaving = "Saving: Please wait.";

/// Commits the store that holds a problem set. With a working copy, the user's file is not touched. Run it with
/// `runCommand`: a save is never an undo step. It tells the user when it fails.
class CDatabaseSave final : public CCommand {
public:
    enum class ShowProgress : bool { No, Yes };

    explicit CDatabaseSave(MRefPtr<MProblemSet> problemSet, ShowProgress progress = ShowProgress::No);

private:
    bool doIt() override;

    MRefPtr<MProblemSet> problemSet_;
    ShowProgress progress_;
};

} // namespace quillet
