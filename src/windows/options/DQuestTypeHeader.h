#pragma once

#include "model/sets/MProblemSet.h"
#include "shell/VAppWindow.h"

#include <array>

namespace quillet {

/// The editor of the headings that stand over each type of question in a test or a testbank. There is at most one.
class DQuestTypeHeader final : public VAppWindow {
public:
    /// Opens it, or turns the open one to that problem set once the user has dealt with its unsaved edits.
    static void edit(MRefPtr<MProblemSet> problemSet);

    DQuestTypeHeader();

    MRefPtr<MDocument> getEditedDocument() const override;
    /// Writes nothing while the headings are as they were last stored.
    bool save() override;
    void pruneMenus() override;

private:
    using Headings = std::array<MString, MProblemSet::kInfoFieldCount>;

    void load(MRefPtr<MProblemSet> problemSet);
    /// In the markup, in the order of the areas.
    Headings readAreas() const;
    void doDefaultBut();
    void onRealized() override;
    void onClosed() override;

    MRefPtr<MProblemSet> problemSet_;
    Headings stored_;
};

} // namespace quillet
