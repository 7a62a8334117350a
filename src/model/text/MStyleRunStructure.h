#pragma once

#include "model/text/MRichText.h"

namespace quillet {

/// The master whose style, paragraph and font tables the texts of an old file share. New files have none.
class MStyleRunStructure final : public MRichText {
public:
    static constexpr ClassID kClassID = ModelClass::StyleRunStructure;

    /// Null when it cannot be loaded. It stays loaded for as long as this object lives.
    RtDocument* getDocument() { return ensureLoaded() ? document_ : nullptr; }

    bool unloadDocument(bool) override { return false; }
    ClassID getClassID() const override { return kClassID; }
};

} // namespace quillet
