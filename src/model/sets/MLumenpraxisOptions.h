/*
 * Holds the study-guide choices of a testbank as one stored record. The setters and `copySettings`
 * all go through `change`, and the settings sit in one struct, so `copySettings` passes them on in
 * a single step. The spare texts stand apart and travel only with `copyFrom`. A record made from
 * the older fields of a problem set starts with shuffling off, because those fields do not carry
 * it.
 */
#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

/// The descriptor by which a study guide groups its questions.
enum class StudyGuideCategory : std::int16_t { None = 0, User1, User2, Objective, Skill, Topic };

/// The study-guide settings of a testbank.
class MLumenpraxisOptions final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::LumenpraxisOptions;

    MLumenpraxisOptions() = default;
    /// From the fields in which older problem sets kept these.
    MLumenpraxisOptions(std::int16_t category, bool twoColumn, bool presetQuiz)
        : settings_{StudyGuideCategory{category}, twoColumn, presetQuiz} {}

    StudyGuideCategory getCategory() const { return settings_.category; }
    void setCategory(StudyGuideCategory category) { change(settings_.category, category); }
    bool isTwoColumn() const { return settings_.twoColumn; }
    void setTwoColumn(bool on) { change(settings_.twoColumn, on); }
    bool isPresetQuiz() const { return settings_.presetQuiz; }
    void setPresetQuiz(bool on) { change(settings_.presetQuiz, on); }
    bool isShuffleQuiz() const { return settings_.shuffleQuiz; }
    void setShuffleQuiz(bool on) { change(settings_.shuffleQuiz, on); }

    /// Everything but the spare texts.
    void copySettings(const MLumenpraxisOptions& other) { change(settings_, other.settings_); }

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    // Plain values only, so that the whole struct can be assigned at once. A string that needs an
    // owner does not belong in here.
    struct Settings {
        StudyGuideCategory category = StudyGuideCategory::None;
        bool twoColumn = false;
        bool presetQuiz = false;
        bool shuffleQuiz = false;
        std::array<bool, 3> spareFlags{};
        std::array<std::int32_t, 3> spareValues{};
    };

    void listFields(RecordFields& record) override;

    Settings settings_;
    std::array<MPersistentString, 3> spareTexts_ = membersOf<MPersistentString, 3>(this);
};

} // namespace quillet
