#pragma once

#include "objectstore/DbTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

class CDbPersist;
class CDbStream;
struct DbKeyRange;

/// How a field must relate to a selector's value. The values are sets of the bits of DbOrder.
enum class DbMatch : std::uint32_t { Below = 1, Equal = 2, AtMost = 3, Above = 4, NotEqual = 5, AtLeast = 6 };

/// Where an object lies in relation to those that a selector accepts.
enum class DbOrder : std::uint32_t { None = 0, Below = 1, Match = 2, Above = 4 };

/// A condition on persistent objects. Finds and cursors copy the selector they are given, and walk the index that
/// serves it best, if there is one.
class CDbSelect {
public:
    virtual ~CDbSelect() = default;

    [[nodiscard]] virtual std::unique_ptr<CDbSelect> clone() const = 0;
    [[nodiscard]] virtual DbOrder compare(const CDbPersist& object) const = 0;
    [[nodiscard]] bool matches(const CDbPersist& object) const { return compare(object) == DbOrder::Match; }

    [[nodiscard]] DbTag getTag() const { return tag_; }
    [[nodiscard]] DbMatch getMatch() const { return match_; }
    void setMatch(DbMatch match) { match_ = match; }
    /// Such a selector accepts every value. It still chooses an index, and so orders a walk by its field.
    [[nodiscard]] bool matchesAnything() const { return matchAnything_; }
    void setMatchAnything(bool anything) { matchAnything_ = anything; }

    /// How many of the selector's terms an index of this class on this field can serve.
    [[nodiscard]] virtual int termsServed(ClassID indexClass, DbTag keyTag) const;
    /// Prepares for a walk of such an index, and narrows `range` to the keys that can match.
    virtual void useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range);

    /// The stored form: type code, match and tag, then the class's own fields.
    void writeTo(CDbStream& stream) const;
    [[nodiscard]] static std::unique_ptr<CDbSelect> readFrom(CDbStream& stream);

protected:
    CDbSelect(DbTag tag, DbMatch match) : tag_(tag), match_(match) {}
    CDbSelect(const CDbSelect&) = default;
    CDbSelect& operator=(const CDbSelect&) = default;

    /// Match for a relation that the selector accepts; else the side on which the object lies.
    [[nodiscard]] DbOrder applyMatch(DbOrder relation) const;
    [[nodiscard]] bool accepts(DbOrder relation) const;
    [[nodiscard]] static std::unique_ptr<CDbSelect> readNested(CDbStream& stream, int depth);

private:
    [[nodiscard]] virtual DbTag getTypeCode() const = 0;
    virtual void writeFields(CDbStream& stream) const = 0;
    virtual void readFields(CDbStream& stream, int depth) = 0;

    DbTag tag_;
    DbMatch match_;
    bool matchAnything_ = false;
};

/// Compares a field, converted to T, with a number. An object without the field does not match.
template <class T, DbTag kTypeCode>
class CDbTypeSelect : public CDbSelect {
public:
    explicit CDbTypeSelect(DbTag tag = kNullTag, T value = {}, DbMatch match = DbMatch::Equal)
        : CDbSelect(tag, match), value_(value) {}

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;
    void useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) override;

private:
    [[nodiscard]] DbTag getTypeCode() const override { return kTypeCode; }
    void writeFields(CDbStream& stream) const override;
    void readFields(CDbStream& stream, int depth) override;

    T value_;
};

using CDbBooleanSelect = CDbTypeSelect<bool, fourCC("bool")>;
using CDbShortSelect = CDbTypeSelect<std::int16_t, fourCC("shor")>;
using CDbLongSelect = CDbTypeSelect<std::int32_t, fourCC("long")>;
using CDbUnsignedLongSelect = CDbTypeSelect<std::uint32_t, fourCC("ulng")>;
using CDbFloatSelect = CDbTypeSelect<float, fourCC("sing")>;
using CDbDoubleSelect = CDbTypeSelect<double, fourCC("doub")>;
using CDbLongDoubleSelect = CDbTypeSelect<double, fourCC("exte")>;

/// Selects by object ID. The ID 0 matches everything.
class CDbIDSelect final : public CDbUnsignedLongSelect {
public:
    explicit CDbIDSelect(ObjectID id, DbMatch match = DbMatch::Equal) : CDbUnsignedLongSelect(kIDTag, id, match) {
        setMatchAnything(id == 0);
    }
};

/// Compares a field as 8-bit text, byte by byte. A missing field counts as empty.
class CDbStringSelect : public CDbSelect {
public:
    enum class Case {
        Exact,
        Ignored,              ///< No index can serve this, so every object is tested.
        IgnoredUnlessIndexed, ///< Becomes Exact where an index on the field serves the search.
    };

    explicit CDbStringSelect(DbTag tag = kNullTag, std::string value = {}, DbMatch match = DbMatch::Equal,
                             Case letterCase = Case::Exact);

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;
    [[nodiscard]] int termsServed(ClassID indexClass, DbTag keyTag) const override;
    void useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) override;

protected:
    std::string value_;
    Case case_;

private:
    /// The order of the field's text against the selector's, like strcmp.
    [[nodiscard]] virtual int compareText(const std::string& field) const;
    [[nodiscard]] DbTag getTypeCode() const override { return fourCC("strp"); }
    void writeFields(CDbStream& stream) const override;
    void readFields(CDbStream& stream, int depth) override;
    virtual void writeValue(CDbStream& stream) const;
    virtual void readValue(CDbStream& stream);
};

/// Compares the first 255 characters in dictionary order, where case only settles ties. No index has that order.
class CDbNativeStringSelect final : public CDbStringSelect {
public:
    using CDbStringSelect::CDbStringSelect;

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] int termsServed(ClassID, DbTag) const override { return 0; }
    void useIndex(ClassID, DbTag, DbKeyRange&) override {}

private:
    [[nodiscard]] int compareText(const std::string& field) const override;
    [[nodiscard]] DbTag getTypeCode() const override { return fourCC("TEXT"); }
    void writeValue(CDbStream& stream) const override;
    void readValue(CDbStream& stream) override;
};

class CDbClassSelect final : public CDbSelect {
public:
    explicit CDbClassSelect(ClassID classID = DbClass::None, Subclasses subclasses = Subclasses::Included)
        : CDbSelect(fourCC("scls"), DbMatch::Equal), classID_(classID), subclasses_(subclasses) {}

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;

private:
    [[nodiscard]] DbTag getTypeCode() const override { return getTag(); }
    void writeFields(CDbStream& stream) const override;
    void readFields(CDbStream& stream, int depth) override;

    ClassID classID_;
    Subclasses subclasses_;
};

/// Selects one object in memory, which it does not hold. It has no stored form.
class CDbObjectSelect final : public CDbSelect {
public:
    explicit CDbObjectSelect(const CDbPersist& object) : CDbSelect(fourCC("sobj"), DbMatch::Equal), object_(&object) {}

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;

private:
    [[nodiscard]] DbTag getTypeCode() const override;
    void writeFields(CDbStream&) const override {}
    void readFields(CDbStream&, int) override {}

    const CDbPersist* object_;
};

/// A combination of selectors, of which it keeps copies.
class CDbListSelect : public CDbSelect {
public:
    /// Appends the term, or puts it before the one at `position`.
    void addTerm(const CDbSelect& term, std::optional<std::size_t> position = {});
    std::unique_ptr<CDbSelect> removeTerm(std::size_t position);
    void exchangeTerms(std::size_t a, std::size_t b);
    [[nodiscard]] std::size_t getTermCount() const { return terms_.size(); }
    /// When off, an index may serve the leading terms only.
    void setReorderable(bool reorderable) { reorderable_ = reorderable; }

protected:
    explicit CDbListSelect(DbTag kind) : CDbSelect(kind, DbMatch::Equal) {}
    CDbListSelect(const CDbListSelect& other);

    std::vector<std::unique_ptr<CDbSelect>> terms_;
    bool reorderable_ = true;

private:
    [[nodiscard]] DbTag getTypeCode() const override { return getTag(); }
    void writeFields(CDbStream& stream) const override;
    void readFields(CDbStream& stream, int depth) override;
};

/// Matches when every term does.
class CDbAndSelect : public CDbListSelect {
public:
    CDbAndSelect() : CDbListSelect(fourCC("AND ")) {}
    CDbAndSelect(const CDbSelect& first, const CDbSelect& second);

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;
    [[nodiscard]] int termsServed(ClassID indexClass, DbTag keyTag) const override;
    void useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) override;
};

/// Matches when any term does.
class CDbOrSelect : public CDbListSelect {
public:
    CDbOrSelect() : CDbListSelect(fourCC("OR  ")) {}
    CDbOrSelect(const CDbSelect& first, const CDbSelect& second);

    [[nodiscard]] std::unique_ptr<CDbSelect> clone() const override;
    [[nodiscard]] DbOrder compare(const CDbPersist& object) const override;
};

/// From one selector's value to another's, both included. For an open range use DbMatch::AtLeast or AtMost.
class CDbRangeSelect final : public CDbAndSelect {
public:
    CDbRangeSelect(const CDbSelect& lower, const CDbSelect& upper);
};

/// Below one selector's value or above another's.
class CDbOutsideSelect final : public CDbOrSelect {
public:
    CDbOutsideSelect(const CDbSelect& lower, const CDbSelect& upper);
};

} // namespace quillet
