#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"

namespace quillet {

class MFormattedText;

/// A page header or footer. Removing it from the store leaves its text there.
class MAdornment final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::Adornment;

    MRefPtr<MFormattedText> getText() const;
    void setText(MRefPtr<MFormattedText> text);
    bool hasText() const;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(text_); }

    CDbIDRef text_{this};
};

} // namespace quillet
