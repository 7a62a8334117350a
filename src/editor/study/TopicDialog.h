#pragma once

#include "util/MRefPtr.h"
#include "util/MString.h"
#include "widgets/DModalDialog.h"

#include <cstdint>

namespace quillet {

class MResourceManager;

/// Asks for the title of a study guide's topic: a new one of a chapter, with an empty text, or one that exists. OK
/// stores it; it cannot be pressed while the title is empty.
class VCtLsWin final : public DModalDialog {
public:
    /// `topic` is the unique name of the topic, or empty for a new one in the chapter of object `parent`.
    VCtLsWin(MRefPtr<MResourceManager> resources, MString topic, std::uint32_t parent);
    ~VCtLsWin() override;

    /// After OK, that of the topic saved; else as given.
    [[nodiscard]] const MString& getTopic() const { return topic_; }

private:
    bool canClose() override;
    void updateOkButton();

    MRefPtr<MResourceManager> resources_;
    MString topic_;
    std::uint32_t parent_;
};

} // namespace quillet
