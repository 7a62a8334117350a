#pragma once

#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MResourceManager.h"

namespace quillet {

/// The text's references to graphics, then those to plots.
std::vector<EmbedHandle> resourceReferencesOf(MFormattedText& text);

/// Notes what a text names before its content is replaced, so that the uses can be put right afterwards. For a text
/// outside a file it does nothing.
class ResourceUseChange {
public:
    explicit ResourceUseChange(MFormattedText& text);

    /// When the new content has counted its own uses.
    void releaseAllOld();
    /// The same, sparing what the text still names.
    void releaseThoseGone();
    /// When it has counted none.
    void countDifference();

private:
    NameList presentNames() const;

    MFormattedText& text_;
    MRefPtr<MResourceManager> manager_;
    NameList oldNames_;
};

} // namespace quillet
