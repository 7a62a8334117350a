#pragma once

#include "calc/formula/CalcEngine.h"
#include "calc/markup/VariableValueSource.h"
#include "calc/variant/CalcNameLists.h"
#include "calc/variant/Drawing.h"
#include "calc/variant/StoredValues.h"
#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/CDbBlobData.h"

#include <optional>

namespace quillet {

/// The variables that make a question algorithmic: its generation and calculation texts (see `Formula.h`) and the
/// values last drawn. Only the draw is stored; what is calculated from it is calculated again when it is needed.
///
/// A file keeps each drawn number as a single, from which it is read back as the decimal of its range's places; a range
/// draws only numbers that come back so, where it has any (see `generateCalcValues`). The variant holds its own draws
/// exactly besides, and stays in memory while it does, so that every form printed from a draw shows and keys what was
/// drawn.
///
/// Testbanks index the variant count, so change the texts of a question's variables inside its `changeIndexed`.
class MCalcVariant final : public Observed<MRecord<>>, public VariableValueSource {
public:
    static constexpr ClassID kClassID = ModelClass::CalcVariant;
    /// The calculation text of variables made in the Variables window's table, which have no calculation.
    static constexpr const char16_t* kTableCalculation = u"USER ITEM";

    MCalcVariant() = default;

    // The texts

    MString getGenerationText() const { return generation_.get(); }
    MString getCalculationText() const { return calculation_.get(); }
    bool hasTexts() const;
    /// Whether the calculation text is the Variables table's mark rather than a calculation.
    bool isMadeByTable() const { return getCalculationText() == MString{kTableCalculation}; }
    /// Drops the values.
    void setTexts(const MString& generation, const MString& calculation);
    /// Keeps the draw, and calculates from it anew.
    void setCalculationText(const MString& text);
    /// For another spelling of the same rules, such as a renamed graphic: the values stay.
    void rewordGenerationText(const MString& text);
    /// Gives the lower-case Greek letters of an old generation text their present names.
    void migrateSymbolNames();
    /// Takes the other's texts, values and counts.
    void copyValuesFrom(const MCalcVariant& other);

    // Drawing

    /// Draws values that pass every clause, and other ones than before if it can. On failure earlier values stay.
    bool regenerate();
    /// Whether the stored values come from a draw that succeeded.
    bool isValid() const { return valid_; }
    /// How many draws the clauses rejected in the last attempt; `kMostDraws` when it gave up.
    int getRejectedCount() const { return rejectedCount_; }
    /// Calculates from the stored values, if that is still to do. Draws first when there are texts but no values.
    void ensureCalculated();
    /// Runs both texts again, to bring the name lists up to date. Without stored values it draws
    /// some, and does not store them.
    void generateValues();

    /// How many different draws there are, from 1 up to 100. Counted when first asked, without touching the values.
    int getVariantCount();
    /// The count, or "50+".
    MString getVariantCountText();
    void countVariants();

    // The values

    /// The markup with the values filled in; "NaN" when there are no variables.
    MString valueText(const MString& markup);
    MString getValueText(const MString& markup) override { return valueText(markup); }
    /// As the fields of a question show it: a minus in front of a number or an amount of money is the minus sign
    /// U+2212 of printed mathematics, where `valueText` keeps the hyphen that numbers are read and exported with.
    MString displayText(const MString& markup);
    /// With `numberFormat()` looked up once for all the fields that are shown together.
    MString displayText(const MString& markup, const MString& numberFormat);
    /// Every variable, generated or calculated. Valid until the next change.
    const CalcEngine& getEngine();
    /// The generated ones.
    int getVariableCount();
    /// Sets a generated number by hand or, for one from a list, the list's choice from 1. False, with no change, for
    /// a string, a text that is no number and a choice that the list lacks.
    bool setVariableValue(int number, const MString& text, bool isString = false);

    /// Empty when there are none.
    StoredValues getValues() const;
    StoredValues getDefinitions() const;
    /// Also true for valid variables that generate nothing.
    bool sameValues(const MCalcVariant& other) const;
    void loadValues(CalcEngine& engine) const;
    void saveValues(const CalcEngine& engine);

    /// Trial regenerations stand between these two. Taking a snapshot while there is one does nothing.
    void takeSnapshot();
    void restoreSnapshot();

    /// Of the last run of the texts.
    const CalcNameLists& getNameLists() const;
    void clearNameLists();
    int getTextListCount() const { return static_cast<int>(lists_.askedTexts.size()); }
    /// From 1; empty outside the list.
    MString getTextListEntry(int position) const;

    /// That of its file's problem set; see `NumberSeparators::fromFormat`.
    MString numberFormat() const;

    ClassID getClassID() const override { return kClassID; }
    MRefPtr<MObservable> getParentObservable() const override;
    void copyFrom(const CDbPersist& other) override;
    bool isPurgeable() const override;

private:
    /// A text that is stored packed, and unpacked on first use.
    struct PackedText {
        explicit PackedText(CDbPersist* owner) : data(owner) {}
        const MString& get() const;
        void set(const MString& newText, CDbStore* store);

        CDbBlobData data;
        std::uint16_t packing = 0;
        mutable std::optional<MString> text;
    };

    struct Snapshot {
        StoredValues values;
        StoredValues definitions;
        std::vector<Number> drawn;
        bool valid = false;
    };

    /// A run of the texts from stored values, which gives the same lists each time: where it started.
    struct UnlistedRun {
        CalcEngine start;
        MString generation, calculation;
    };

    MString valueText(const MString& markup, const MString& numberFormat);
    void listFields(RecordFields& record) override;
    void storeValues(const StoredValues& values, const StoredValues& definitions, std::vector<Number> drawn);
    void resetEngine();
    void runTexts(CalcDraw draw);
    /// Takes what running the texts from the values just stored gave, as `runTexts` with `CalcDraw::KeepValues`
    /// would give it.
    void keepRun(CalcEngine&& engine, const StoredValues& values, const StoredValues& definitions,
                 const std::vector<Number>& drawn);
    CalcTexts texts() const { return {generation_.get(), calculation_.get()}; }

    PackedText generation_{this}, calculation_{this};
    CDbBlobData values_{this}, definitions_{this};
    /// Exactly what `values_` holds as singles; empty for values read from the file. See `loadStoredValues`.
    std::vector<Number> drawn_;
    bool valid_ = false;
    std::uint16_t rejectedCount_ = 0;
    std::int16_t variableCount_ = 0;
    std::uint16_t variantCount_ = 0; ///< 0 until counted.
    std::uint16_t reserved_ = 0;

    CalcEngine engine_;
    bool calculated_ = false; ///< `engine_` holds what follows from the stored values and the texts.
    /// Only the program's windows and checks read the lists, so those of a run from stored values are made when they
    /// are first asked for; a question regenerated for printing never makes them.
    mutable CalcNameLists lists_;
    mutable std::optional<UnlistedRun> unlisted_;
    std::optional<Snapshot> snapshot_;
};

} // namespace quillet
