#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/CDbBlobData.h"
#include "util/MString.h"

namespace quillet {

class MFormattedText;

/// One numbered value of a settings file; the object ID is its number. The record does not say what kind of value it
/// holds, so it must be read as it was written.
class MPreference final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::Preference;

    enum class StringForm {
        Normal,    ///< Mac OS Roman where that loses nothing, else the stored form of `MString`.
        Raw,       ///< The low byte of each unit.
        Wide,      ///< Both bytes of each unit.
        Protected, ///< Scrambled under a random key. A value in the normal form is read too.
    };

    std::int32_t getNumber() const { return number_; }
    void setNumber(std::int32_t number) { change(number_, number); }

    MString getString(StringForm form = StringForm::Normal) const;
    void setString(const MString& text, StringForm form = StringForm::Normal);

    /// Replaces the content of `text`.
    void getText(MFormattedText& text) const;
    void setText(MFormattedText& text);

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(value_, number_); }

    CDbBlobData value_{this};
    std::int32_t number_ = 0; ///< For a formatted text, how it is packed.
};

} // namespace quillet
