#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

/// How a test is delivered. Most of its fields belong to the programs that deliver it, and are only kept.
class MQuizOptions final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::QuizOptions;

    struct Values {
        std::array<bool, 3> leadingFlags{true, true, true};
        std::array<std::int32_t, 4> numbers{};
        std::int16_t firstShort = 0;
        std::int16_t previewPlatform = 0; ///< Set for the browser preview of a web test.
        std::array<bool, 2> trailingFlags{true, false};
        std::int16_t lastShort = 0;
        std::array<std::int32_t, 6> extras{}; ///< Since version 9.

        bool operator==(const Values&) const = default;
    };

    const Values& getValues() const { return values_; }
    void setValues(const Values& values) { change(values_, values); }
    void setPreviewPlatform(int platform) { change(values_.previewPlatform, static_cast<std::int16_t>(platform)); }

    /// Where the test was last published.
    MString getPublishedPath() const { return strings_[kPublishedPath]; }
    void setPublishedPath(const MString& path) { strings_[kPublishedPath] = path; }

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    static constexpr std::size_t kPublishedPath = 5;

    void listFields(RecordFields& record) override;

    std::array<MPersistentString, 8> strings_ = membersOf<MPersistentString, 8>(this);
    CDbIDRef reference_{this};
    Values values_;
};

} // namespace quillet
