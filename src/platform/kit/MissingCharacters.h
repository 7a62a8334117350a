#pragma once

#include "platform/gfx/MissingCharacters.h"

namespace quillet::kit {

/// While one of these lives, a character that no installed font has is told to the user in a warning, once for each
/// character, after the event in which it was first typed, shown or printed. The characters met during one event
/// share one warning. Made and destroyed on the thread that runs the event loop.
class MissingCharacterReports {
public:
    MissingCharacterReports();
    ~MissingCharacterReports();
    MissingCharacterReports(const MissingCharacterReports&) = delete;
    MissingCharacterReports& operator=(const MissingCharacterReports&) = delete;

private:
    gfx::MissingCharacterNotice replaced_;
};

} // namespace quillet::kit
