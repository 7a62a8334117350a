#pragma once

#include "model/base/ModelClasses.h"
#include "model/text/MStoredFont.h"

#include <array>

namespace quillet {

inline constexpr int kMaxOutlineLevels = 5;

/// How one level of a testbank's outline is numbered and styled.
///
/// In the format text, "<L2#>" stands for the number of level 2, "<C2#>" and "<c2#>" for its upper- and lower-case
/// letters (A to Z, then AA, AB ...); "<L2#+3>" adds 3 first. Files know the class by this spelling.
class MLevelFOrmat final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::LevelFormat;

    MLevelFOrmat() = default;
    MLevelFOrmat(const MLevelFOrmat& other);

    MFont getStyle() const { return style_.get(); }
    void setStyle(const MFont& style) { style_.set(style); }
    MString getFormat() const { return format_; }
    void setFormat(const MString& format) { format_ = format; }

    /// Learns how every level is numbered. This is not stored; the testbank tells it again.
    void parseFormats(const std::array<MString, kMaxOutlineLevels>& formats);
    /// Whether any level has letters or an offset.
    bool hasSpecialNumbering() const;

    MString formatNumber(int level, int number) const;
    int parseNumber(int level, const MString& text) const;
    /// The format text with the numbers that end `idLabel` in place of its tags.
    MString formatLabel(const MString& idLabel) const;
    /// A question's ID label with `abbreviation` in front and each number as its level shows it.
    MString formatOutlineNumber(const MString& abbreviation, const MString& idLabel) const;

    /// Whether every tag of the text is known.
    static bool isValidFormat(const MString& format);

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;
    void changeFormat(const CDbFormat& from, const CDbFormat& to) override;

    struct Numbering {
        enum Kind : char16_t { Decimal = u'L', UpperLetters = u'C', LowerLetters = u'c' };

        Kind kind = Decimal;
        int offset = 0;

        bool operator==(const Numbering&) const = default;
    };

private:
    void listFields(RecordFields& record) override { record(style_, format_); }
    Numbering numberingOf(int level) const;

    MStoredFont style_{this};
    MPersistentString format_{this};
    std::array<Numbering, kMaxOutlineLevels> levels_{};
};

} // namespace quillet
