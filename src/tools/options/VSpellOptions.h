#pragma once

#include "tools/options/SearchOptions.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// Chooses the parts of the questions that a spelling check or a search walks, and the dictionaries a check offers.
/// Options that do not apply are shown but cannot be changed; in find mode the dictionaries cannot either.
class VSpellOptions final : public DModalDialog {
public:
    VSpellOptions();

    /// A test's titles box stands for its notes.
    void setValues(const SearchOptions& values, bool forTest, bool findMode);
    /// What the boxes say now.
    [[nodiscard]] SearchOptions readValues() const;

    /// In find mode, or with at least one dictionary checked, closes with OK.
    void doOKBut();

    /// Runs the dialog on `values`, and answers whether they were changed by OK.
    static bool edit(SearchOptions& values, bool forTest, bool findMode);

private:
    [[nodiscard]] bool isBoxChecked(std::string_view name) const;

    SearchOptions values_;
    bool forTest_ = false;
    bool findMode_ = false;
};

void registerSpellOptionsProcs();

} // namespace quillet
