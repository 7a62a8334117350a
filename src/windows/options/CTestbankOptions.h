#pragma once

#include "model/sets/MBook.h"
#include "shell/CCommand.h"

#include <vector>

namespace quillet {

class VDocumentWindow;

/// Asks for a testbank's text styles, the parts that are shown with its questions and the look of their choices. The
/// file gets them when the testbank is next saved.
class CTestbankOptions final : public CCommand {
public:
    /// The window shows a testbank.
    explicit CTestbankOptions(VDocumentWindow& window);

private:
    bool prepare() override;
    bool doIt() override;

    VDocumentWindow& window_;
    MRefPtr<MBook> book_;
    DisplayOptions display_;
    MString optionLetters_;
    std::vector<MFont> styles_; ///< The testbank's own, then one for each outline level.
};

} // namespace quillet
