#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MBook;
class VDocumentWindow;

/// Edits what a testbank is called and how its levels are numbered.
class CTestbankSetup final : public CCommand {
public:
    /// A new testbank is offered to the library by default.
    enum class IsNew : bool { No, Yes };

    /// `window` is the one that the testbank is edited in. Without one, as for the library's, it is saved at once.
    CTestbankSetup(MRefPtr<MBook> book, VDocumentWindow* window, IsNew isNew = IsNew::No);
    ~CTestbankSetup() override;

    struct Settings;

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 10240; }

    MRefPtr<MBook> book_;
    VDocumentWindow* window_;
    IsNew isNew_;
    std::unique_ptr<Settings> settings_;
};

} // namespace quillet
