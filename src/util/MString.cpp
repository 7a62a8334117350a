#include "util/MString.h"

#include "platform/os/Unicode.h"
#include "util/StoredString.h"
#include "util/Utf16.h"

#include <algorithm>
#include <ostream>

namespace quillet {
namespace {

std::u16string withoutMarker(std::u16string_view marked) {
    std::u16string units(marked);
    if (units.starts_with(MString::kSwappedMarker)) {
        for (char16_t& unit : units) unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    }
    if (units.starts_with(MString::kMarker)) units.erase(0, 1);
    return units;
}

std::size_t toSize(int count) {
    return static_cast<std::size_t>(std::max(count, 0));
}

int toIndex(std::size_t position) {
    return position == std::u16string::npos ? -1 : static_cast<int>(position);
}

template <class Number>
std::optional<Number> ifWhole(const ParsedNumber<Number>& parsed, const MString& text) {
    if (parsed.length == 0 || parsed.length != text.view().size()) return std::nullopt;
    return parsed.value;
}

} // namespace

MString::MString(std::u16string units) : units_(std::move(units)) {
    units_.resize(std::min(units_.size(), units_.find(u'\0')));
}

MString::MString(const char16_t* units) : units_(withoutMarker(units ? units : u"")) {}

MString::MString(const char16_t* units, int count) : MString(withoutMarker({units, units ? toSize(count) : 0})) {}

MString::MString(const char* text) : MString(fromMacRoman(text ? text : "")) {}

MString::MString(const char* text, int length) {
    const ByteSpan bytes = asBytes({text, text ? toSize(length) : 0});
    *this = startsWithStringMarker(bytes) ? decodeStoredString(bytes) : fromMacRoman(asText(bytes));
}

MString::MString(const MString& other, int start, int count) {
    if (start >= 0 && start < other.length()) units_ = other.units_.substr(toSize(start), toSize(count));
}

MString::MString(char16_t unit) {
    append(unit);
}
MString::MString(long number) : units_(narrowToUtf16(std::to_string(number))) {}
MString::MString(unsigned long number) : units_(narrowToUtf16(std::to_string(number))) {}
MString::MString(double number) : units_(narrowToUtf16(std::to_string(number))) {}

MString MString::fromUtf8(std::string_view text) {
    return quillet::fromUtf8(text);
}
MString MString::fromMacRoman(std::string_view text) {
    return decodeText(CodePage::MacRoman, text);
}
std::string MString::getCString() const {
    return encodeText(CodePage::MacRoman, units_);
}
std::string MString::toUtf8() const {
    return quillet::toUtf8(units_);
}

MString MString::trimmed() const {
    std::u16string_view rest = units_;
    while (!rest.empty() && utf16IsSpace(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && utf16IsSpace(rest.back())) rest.remove_suffix(1);
    return rest;
}

MString MString::lowered() const {
    MString copy = *this;
    copy.toLower();
    return copy;
}

MString MString::uppered() const {
    MString copy = *this;
    copy.toUpper();
    return copy;
}

bool MString::equals(const MString& other, Case rule) const {
    return length() == other.length() && startsWith(other, rule);
}

bool MString::startsWith(const MString& prefix, Case rule) const {
    return utf16EqualN(units_, prefix, prefix.units_.size(), rule == Case::Ignore);
}

bool MString::endsWith(const MString& suffix, Case rule) const {
    const std::size_t size = suffix.units_.size();
    return size <= units_.size() &&
           utf16EqualN(view().substr(units_.size() - size), suffix, size, rule == Case::Ignore);
}

int MString::find(const MString& needle, int start, Case rule) const {
    if (start < 0 || start >= length()) return -1;
    const int found = utf16Find(view().substr(toSize(start)), needle, rule == Case::Ignore);
    return found < 0 ? -1 : start + found;
}

int MString::find(char16_t unit, int start) const {
    return start < 0 ? -1 : toIndex(units_.find(unit, toSize(start)));
}

int MString::findLast(char16_t unit) const {
    return toIndex(units_.rfind(unit));
}

std::optional<std::int32_t> MString::toLong(int base) const {
    const MString number = trimmed();
    return ifWhole(utf16ToLong(number, base), number);
}

std::optional<double> MString::toDouble() const {
    const MString number = trimmed();
    return ifWhole(utf16ToDouble(number), number);
}

MString& MString::append(const MString& other) {
    units_ += other.units_;
    return *this;
}

MString& MString::append(char16_t unit) {
    if (unit != 0) units_ += unit;
    return *this;
}

void MString::insert(int index, const MString& other) {
    units_.insert(toSize(std::min(index, length())), other.units_);
}

void MString::remove(int start, int count) {
    if (start >= 0 && start < length()) units_.erase(toSize(start), toSize(count));
}

void MString::setCharAt(int index, char16_t unit) {
    if (unit == 0)
        remove(index);
    else if (index >= 0 && index < length())
        units_[toSize(index)] = unit;
}

void MString::toLower() {
    std::ranges::transform(units_, units_.begin(), utf16ToLower);
}
void MString::toUpper() {
    // Every letter, an accented one too: "Révolution" heads a key as "RÉVOLUTION".
    std::ranges::transform(units_, units_.begin(), toUpperCase);
}

bool MString::replaceFirst(const MString& oldText, const MString& newText, int start, Case rule) {
    const int found = find(oldText, std::max(start, 0), rule);
    if (found >= 0) units_.replace(toSize(found), oldText.units_.size(), newText.units_);
    return found >= 0;
}

int MString::replace(const MString& oldText, const MString& newText, int start, Case rule) {
    std::u16string result;
    int kept = 0;
    int count = 0;
    for (int found = find(oldText, std::max(start, 0), rule); found >= 0; found = find(oldText, kept, rule)) {
        result.append(units_, toSize(kept), toSize(found - kept)).append(newText.units_);
        kept = found + oldText.length();
        ++count;
    }
    if (count > 0) units_ = std::move(result.append(units_, toSize(kept)));
    return count;
}

std::ostream& operator<<(std::ostream& out, const MString& text) {
    return out << text.toUtf8();
}

void PrintTo(const MString& text, std::ostream* out) {
    *out << '"' << text << '"';
}

std::string stringToUtf8(const MString& text) {
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace quillet
