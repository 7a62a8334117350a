/*
 * Tests persistent objects against conditions, narrows index walks to the keys that can match, and
 * moves conditions to and from streams. Number, text and object selectors turn a comparison into a
 * DbOrder and pass it through applyMatch, which answers Match or the side where the object lies;
 * lists do the same with the answers of their terms. termsServed tells how far an index fits a
 * selector, and useIndex then tightens the key range, while compare still decides about the object
 * itself. In a stream the type code comes first, so that readNested can build the right class
 * before filling it in.
 */
#include "objectstore/query/CDbSelect.h"

#include "objectstore/CDbClassInfo.h"
#include "objectstore/DbFailure.h"
#include "objectstore/index/DbIndexKey.h"
#include "objectstore/stream/CDbStream.h"

#include <algorithm>
#include <compare>
#include <concepts>
#include <functional>
#include <limits>

namespace quillet {
namespace {

// Bounds the recursion of readNested, so that a damaged stream cannot exhaust the stack. The
// outermost selector has depth 0.
constexpr int kMaxNesting = 32;

// A comparison with a NaN is unordered and fails all three tests. It gives None, which applyMatch
// leaves alone, so a NaN field does not even match NotEqual.
DbOrder orderOf(std::partial_ordering relation) {
    if (relation == 0) return DbOrder::Match;
    if (relation < 0) return DbOrder::Below;
    return relation > 0 ? DbOrder::Above : DbOrder::None;
}

/// Bounds `range` by the entries whose value is that of `key`, on each side where `selector` accepts nothing.
void narrow(DbKeyRange& range, const CDbSelect& selector, DbIndexKey key, ClassID indexClass) {
    if (selector.matchesAnything()) return;
    const auto accepts = [&](DbMatch side) {
        return (static_cast<std::uint32_t>(selector.getMatch()) & static_cast<std::uint32_t>(side)) != 0;
    };
    // Entries with the value's own key stay in the range whatever the match is. For Above 7 the
    // low end becomes 7, and compare later turns away the objects that hold 7 itself.
    if (!accepts(DbMatch::Below)) range.raiseLow(key);
    // Entries with equal values are told apart by their object IDs, so the upper bound needs the
    // highest ID to take in all of them. In the ID index the ID is the value and has to stay.
    if (indexClass != DbClass::IDIndex) key.id = std::numeric_limits<ObjectID>::max();
    if (!accepts(DbMatch::Above)) range.lowerHigh(key);
}

/// How each type of value travels through a stream.
template <class T>
constexpr auto kStreamForm = nullptr;
// The reader comes first and the writer second, as readFields and writeFields expect. A type
// without a pair here does not compile there.
template <>
constexpr auto kStreamForm<bool> = std::pair{&CDbStream::readBoolean, &CDbStream::writeBoolean};
template <>
constexpr auto kStreamForm<std::int16_t> = std::pair{&CDbStream::readShort, &CDbStream::writeShort};
template <>
constexpr auto kStreamForm<std::int32_t> = std::pair{&CDbStream::readLong, &CDbStream::writeLong};
template <>
constexpr auto kStreamForm<std::uint32_t> = std::pair{&CDbStream::readULong, &CDbStream::writeULong};
template <>
constexpr auto kStreamForm<float> = std::pair{&CDbStream::readFloat, &CDbStream::writeFloat};
template <>
constexpr auto kStreamForm<double> = std::pair{&CDbStream::readDouble, &CDbStream::writeDouble};

/// A field selector's fields form a list, and every list starts with the number of lists inside it: none here.
void writeFieldHead(CDbStream& stream, const CDbSelect& selector) {
    stream.writeUShort(0);
    stream.writeBoolean(selector.matchesAnything());
}

void readFieldHead(CDbStream& stream, CDbSelect& selector) {
    // The count is not used, but it has to be read to bring the stream to the flag behind it.
    stream.readUShort();
    selector.setMatchAnything(stream.readBoolean());
}

// Gives null for an unknown code, which readNested reports as damage. A stored range is simply an
// AND of two bounds, and an ID selector is an unsigned number with a special tag.
std::unique_ptr<CDbSelect> makeSelector(DbTag typeCode) {
    switch (typeCode) {
    case fourCC("OR  "): return std::make_unique<CDbOrSelect>();
    case fourCC("AND "):
    case fourCC("rang"): return std::make_unique<CDbAndSelect>();
    case fourCC("scls"): return std::make_unique<CDbClassSelect>();
    case fourCC("bool"): return std::make_unique<CDbBooleanSelect>();
    case fourCC("shor"): return std::make_unique<CDbShortSelect>();
    case fourCC("long"): return std::make_unique<CDbLongSelect>();
    case kIDTag:
    case fourCC("ulng"): return std::make_unique<CDbUnsignedLongSelect>();
    case fourCC("sing"): return std::make_unique<CDbFloatSelect>();
    case fourCC("doub"): return std::make_unique<CDbDoubleSelect>();
    case fourCC("exte"): return std::make_unique<CDbLongDoubleSelect>();
    case fourCC("TEXT"): return std::make_unique<CDbNativeStringSelect>();
    case fourCC("strp"): return std::make_unique<CDbStringSelect>();
    default: return nullptr;
    }
}

// Sets the match on a copy, so the caller's selector keeps its own. Whatever match the bound came
// with has no effect in the list.
void addBound(CDbListSelect& list, const CDbSelect& bound, DbMatch match) {
    const std::unique_ptr<CDbSelect> term = bound.clone();
    term->setMatch(match);
    list.addTerm(*term);
}

} // namespace

// CDbSelect

bool CDbSelect::accepts(DbOrder relation) const {
    return (static_cast<std::uint32_t>(match_) & static_cast<std::uint32_t>(relation)) != 0;
}

// When the match leaves out equality, an equal value needs a side. With Below 10, a field of 10
// lies Above the accepted values; with Above 10 it lies Below them. NotEqual reports Above for an
// equal value. None stays None under every match.
DbOrder CDbSelect::applyMatch(DbOrder relation) const {
    if (accepts(relation)) return DbOrder::Match;
    if (relation == DbOrder::None || accepts(DbOrder::Match)) return relation;
    return accepts(DbOrder::Below) ? DbOrder::Above : DbOrder::Below;
}

// Looks at the field alone. Whether the key type also allows the range to be narrowed is settled
// in useIndex.
int CDbSelect::termsServed(ClassID, DbTag keyTag) const {
    return tag_ == keyTag ? 1 : 0;
}

// Leaving the range alone is correct for every selector: the walk gets longer, but compare still
// sorts out the objects.
void CDbSelect::useIndex(ClassID, DbTag, DbKeyRange&) {}

void CDbSelect::writeTo(CDbStream& stream) const {
    stream.writeULong(getTypeCode());
    stream.writeULong(static_cast<std::uint32_t>(match_));
    stream.writeULong(tag_);
    writeFields(stream);
}

std::unique_ptr<CDbSelect> CDbSelect::readFrom(CDbStream& stream) {
    return readNested(stream, 0);
}

std::unique_ptr<CDbSelect> CDbSelect::readNested(CDbStream& stream, int depth) {
    std::unique_ptr<CDbSelect> selector = makeSelector(stream.readULong());
    // The lines below use the selector at once, so they depend on reportDamage not returning.
    if (!selector || depth > kMaxNesting) stream.reportDamage("a selector cannot be read");
    selector->match_ = static_cast<DbMatch>(stream.readULong());
    selector->tag_ = stream.readULong();
    selector->readFields(stream, depth);
    return selector;
}

// Numbers

template <class T, DbTag kTypeCode>
std::unique_ptr<CDbSelect> CDbTypeSelect<T, kTypeCode>::clone() const {
    // A CDbIDSelect is copied as a plain CDbUnsignedLongSelect. Nothing is lost, because it adds
    // no fields and its tag and flag lie in the base class.
    return std::make_unique<CDbTypeSelect>(*this);
}

template <class T, DbTag kTypeCode>
DbOrder CDbTypeSelect<T, kTypeCode>::compare(const CDbPersist& object) const {
    // The field is not looked up here, so it makes no difference whether the object has it.
    if (matchesAnything()) return applyMatch(DbOrder::Match);
    const std::optional<T> field = object.getValueAs<T>(getTag());
    // With AtLeast 10, a field of 5 gives Below and a field of 12 gives Match.
    return field ? applyMatch(orderOf(*field <=> value_)) : DbOrder::None;
}

template <class T, DbTag kTypeCode>
void CDbTypeSelect<T, kTypeCode>::useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) {
    // Only a comparison in the key's own type follows the order of the index.
    if (getTag() != keyTag) return;
    // AtLeast 5 raises the low end to 5 and leaves the high end as it was; Equal 5 sets both.
    if constexpr (std::same_as<T, std::int32_t>) {
        if (indexClass == DbClass::LongIndex) narrow(range, *this, {.number = value_}, indexClass);
    } else if constexpr (std::same_as<T, ObjectID>) {
        // The ID is the whole key here, so Equal 9 narrows the range to a single key.
        if (indexClass == DbClass::IDIndex) narrow(range, *this, {.id = value_}, indexClass);
    }
}

template <class T, DbTag kTypeCode>
void CDbTypeSelect<T, kTypeCode>::writeFields(CDbStream& stream) const {
    writeFieldHead(stream, *this);
    if (!matchesAnything()) std::invoke(kStreamForm<T>.second, stream, value_);
}

template <class T, DbTag kTypeCode>
void CDbTypeSelect<T, kTypeCode>::readFields(CDbStream& stream, int) {
    readFieldHead(stream, *this);
    // No value was written for a selector that matches anything, so reading one would swallow the
    // data that follows.
    if (!matchesAnything()) value_ = std::invoke(kStreamForm<T>.first, stream);
}

// The member templates are defined in this file, so each type in use has to be instantiated here.
// A new one also needs a kStreamForm and a case in makeSelector.
template class CDbTypeSelect<bool, fourCC("bool")>;
template class CDbTypeSelect<std::int16_t, fourCC("shor")>;
template class CDbTypeSelect<std::int32_t, fourCC("long")>;
template class CDbTypeSelect<std::uint32_t, fourCC("ulng")>;
template class CDbTypeSelect<float, fourCC("sing")>;
template class CDbTypeSelect<double, fourCC("doub")>;
template class CDbTypeSelect<double, fourCC("exte")>;

// Texts

CDbStringSelect::CDbStringSelect(DbTag tag, std::string value, DbMatch match, Case letterCase)
    : CDbSelect(tag, match), value_(std::move(value)), case_(letterCase) {}

std::unique_ptr<CDbSelect> CDbStringSelect::clone() const {
    return std::make_unique<CDbStringSelect>(*this);
}

DbOrder CDbStringSelect::compare(const CDbPersist& object) const {
    if (matchesAnything()) return applyMatch(DbOrder::Match);
    // Only the sign of compareText counts, not its size.
    return applyMatch(orderOf(compareText(object.getValueAs<std::string>(getTag()).value_or("")) <=> 0));
}

int CDbStringSelect::compareText(const std::string& field) const {
    // IgnoredUnlessIndexed is treated like Ignored until useIndex turns it into Exact.
    return case_ == Case::Exact ? field.compare(value_) : dbCompareNoCase(field, value_);
}

int CDbStringSelect::termsServed(ClassID indexClass, DbTag keyTag) const {
    return case_ == Case::Ignored ? 0 : CDbSelect::termsServed(indexClass, keyTag);
}

void CDbStringSelect::useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) {
    if (indexClass != DbClass::StringIndex || termsServed(indexClass, keyTag) == 0) return;
    // The index keeps texts that differ in case apart, so the range covers one spelling only and
    // compare must then be equally strict. This changes the selector itself, which is why a walk
    // needs its own copy.
    case_ = Case::Exact;
    // Long texts can share a key. The range keeps that key even for Below or Above, and compare
    // looks at the full text.
    narrow(range, *this, {.text = DbIndexKey::textOf(value_)}, indexClass);
}

void CDbStringSelect::writeFields(CDbStream& stream) const {
    writeFieldHead(stream, *this);
    // Two flags hold three cases: Exact is true and false, Ignored is false and true,
    // IgnoredUnlessIndexed is false twice.
    stream.writeBoolean(case_ == Case::Exact);
    stream.writeBoolean(case_ == Case::Ignored);
    if (!matchesAnything()) writeValue(stream);
}

void CDbStringSelect::readFields(CDbStream& stream, int) {
    readFieldHead(stream, *this);
    const bool exact = stream.readBoolean();
    const bool binding = stream.readBoolean();
    case_ = exact ? Case::Exact : binding ? Case::Ignored : Case::IgnoredUnlessIndexed;
    if (!matchesAnything()) readValue(stream);
}

void CDbStringSelect::writeValue(CDbStream& stream) const {
    // The pointer carries no length, so the text ends at its first zero byte, which is also where
    // readValue stops.
    stream.writeBytes(asBytes(value_.c_str()));
    stream.writeChar(0);
}

// Appends to value_, which is still empty because makeSelector has just built the selector. The
// closing zero is consumed but not stored.
void CDbStringSelect::readValue(CDbStream& stream) {
    while (const char character = static_cast<char>(stream.readChar())) value_ += character;
}

std::unique_ptr<CDbSelect> CDbNativeStringSelect::clone() const {
    return std::make_unique<CDbNativeStringSelect>(*this);
}

int CDbNativeStringSelect::compareText(const std::string& field) const {
    constexpr std::size_t kMaxLength = 255;
    const std::string_view a = std::string_view{field}.substr(0, kMaxLength);
    const std::string_view b = std::string_view{value_}.substr(0, kMaxLength);
    const int order = dbCompareNoCase(a, b);
    // Case counts only between texts that are otherwise equal: "apple" comes before "Banana", but
    // after "Apple" when the case is Exact. Texts that differ only beyond the limit are equal.
    return order == 0 && case_ == Case::Exact ? a.compare(b) : order;
}

void CDbNativeStringSelect::writeValue(CDbStream& stream) const {
    stream.writeString(value_);
}

void CDbNativeStringSelect::readValue(CDbStream& stream) {
    value_ = stream.readString();
}

// Classes and objects

std::unique_ptr<CDbSelect> CDbClassSelect::clone() const {
    return std::make_unique<CDbClassSelect>(*this);
}

// Classes have no order, so the answer is Match or None and the match setting plays no part. A
// class without registered information can match by its exact ID only.
DbOrder CDbClassSelect::compare(const CDbPersist& object) const {
    const CDbClassInfo* info = CDbClassInfo::lookup(object.getClassID());
    const bool derived = subclasses_ == Subclasses::Included && info && info->isDerivedFrom(classID_);
    return matchesAnything() || object.getClassID() == classID_ || derived ? DbOrder::Match : DbOrder::None;
}

void CDbClassSelect::writeFields(CDbStream& stream) const {
    writeFieldHead(stream, *this);
    stream.writeLong(classID_);
    stream.writeBoolean(subclasses_ == Subclasses::Included);
}

void CDbClassSelect::readFields(CDbStream& stream, int) {
    readFieldHead(stream, *this);
    classID_ = stream.readLong();
    subclasses_ = Subclasses{stream.readBoolean()};
}

std::unique_ptr<CDbSelect> CDbObjectSelect::clone() const {
    return std::make_unique<CDbObjectSelect>(*this);
}

DbOrder CDbObjectSelect::compare(const CDbPersist& object) const {
    // The object is recognised by its address. compare_three_way orders pointers to unrelated
    // objects consistently, which the built-in operator does not promise.
    return applyMatch(orderOf(std::compare_three_way{}(&object, object_)));
}

DbTag CDbObjectSelect::getTypeCode() const {
    // writeTo asks for the type code before it writes anything, so the stream is still untouched
    // when this throws.
    dbThrow(DbError::BadParameter, "A selector for an object in memory cannot be stored.");
}

// Combinations

CDbListSelect::CDbListSelect(const CDbListSelect& other) : CDbSelect(other), reorderable_(other.reorderable_) {
    // The list owns its terms, so a copy needs clones of them, in the same order.
    for (const std::unique_ptr<CDbSelect>& term : other.terms_) addTerm(*term);
}

void CDbListSelect::addTerm(const CDbSelect& term, std::optional<std::size_t> position) {
    // A position past the end appends: with three terms, position 9 becomes 3.
    const std::size_t index = std::min(position.value_or(terms_.size()), terms_.size());
    terms_.insert(terms_.begin() + static_cast<std::ptrdiff_t>(index), term.clone());
}

std::unique_ptr<CDbSelect> CDbListSelect::removeTerm(std::size_t position) {
    // A bad position throws before the list changes. The move leaves a null behind, which the next
    // line takes out.
    std::unique_ptr<CDbSelect> term = std::move(terms_.at(position));
    std::erase(terms_, nullptr);
    return term;
}

void CDbListSelect::exchangeTerms(std::size_t a, std::size_t b) {
    std::swap(terms_.at(a), terms_.at(b));
}

void CDbListSelect::writeFields(CDbStream& stream) const {
    stream.writeUShort(static_cast<std::uint16_t>(terms_.size()));
    for (const std::unique_ptr<CDbSelect>& term : terms_) term->writeTo(stream);
    stream.writeBoolean(reorderable_);
}

void CDbListSelect::readFields(CDbStream& stream, int depth) {
    // The deeper level is passed on so that lists within lists run into kMaxNesting.
    for (int count = stream.readUShort(); count > 0; --count) terms_.push_back(readNested(stream, depth + 1));
    reorderable_ = stream.readBoolean();
}

CDbAndSelect::CDbAndSelect(const CDbSelect& first, const CDbSelect& second) : CDbAndSelect() {
    addTerm(first);
    addTerm(second);
}

std::unique_ptr<CDbSelect> CDbAndSelect::clone() const {
    return std::make_unique<CDbAndSelect>(*this);
}

// The first term that fails decides the side. For a range from 5 to 9, a field of 12 passes the
// lower bound and is Above the upper one. An empty list counts as a match before applyMatch.
DbOrder CDbAndSelect::compare(const CDbPersist& object) const {
    for (const std::unique_ptr<CDbSelect>& term : terms_)
        if (const DbOrder order = term->compare(object); order != DbOrder::Match) return applyMatch(order);
    return applyMatch(DbOrder::Match);
}

int CDbAndSelect::termsServed(ClassID indexClass, DbTag keyTag) const {
    // With another match, such as NotEqual, the wanted objects may lie outside the keys that the
    // terms describe.
    if (getMatch() != DbMatch::Equal) return 0;
    int served = 0;
    for (const std::unique_ptr<CDbSelect>& term : terms_) {
        // If the first and third of three terms fit the index, the count is 2, or 1 when the order
        // is fixed. A nested list adds one, however many terms it serves itself.
        if (term->termsServed(indexClass, keyTag) > 0)
            ++served;
        else if (!reorderable_)
            break;
    }
    return served;
}

void CDbAndSelect::useIndex(ClassID indexClass, DbTag keyTag, DbKeyRange& range) {
    if (getMatch() != DbMatch::Equal) return;
    // The terms tighten the same range one after another: AtLeast 5 sets its low end and AtMost 9
    // its high end. Terms on other fields leave it alone.
    for (const std::unique_ptr<CDbSelect>& term : terms_) term->useIndex(indexClass, keyTag, range);
}

CDbOrSelect::CDbOrSelect(const CDbSelect& first, const CDbSelect& second) : CDbOrSelect() {
    addTerm(first);
    addTerm(second);
}

std::unique_ptr<CDbSelect> CDbOrSelect::clone() const {
    return std::make_unique<CDbOrSelect>(*this);
}

// Stops at the first match; otherwise the last term's answer stands, and an empty list gives None.
// The class keeps the base useIndex, since an object outside one term's keys may still match
// another term.
DbOrder CDbOrSelect::compare(const CDbPersist& object) const {
    DbOrder order = DbOrder::None;
    for (auto term = terms_.begin(); term != terms_.end() && order != DbOrder::Match; ++term)
        order = (*term)->compare(object);
    return applyMatch(order);
}

// Adds no fields, so it is cloned, stored and read back as a plain CDbAndSelect.
CDbRangeSelect::CDbRangeSelect(const CDbSelect& lower, const CDbSelect& upper) {
    addBound(*this, lower, DbMatch::AtLeast);
    addBound(*this, upper, DbMatch::AtMost);
}

// The bounds themselves do not match: with 5 and 9, the values 4 and 10 do, 5 and 9 do not.
CDbOutsideSelect::CDbOutsideSelect(const CDbSelect& lower, const CDbSelect& upper) {
    addBound(*this, lower, DbMatch::Below);
    addBound(*this, upper, DbMatch::Above);
}

} // namespace quillet
