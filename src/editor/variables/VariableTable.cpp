/*
 * Translates between a question's generation text and the table of variables, in both directions.
 * In a row, a list is one string with bullets between its values; reading joins values into it and
 * writing splits it again. Variables with the same link form one statement, whose elements carry
 * one value for each of them: V1 and V2 with link 1 and the lists a•b and c•d stand as
 * \v$1,\v$2({a\x,c\x},{b\x,d\x}). Reading moves a single cursor over the text, so each step
 * depends on where the one before it stopped.
 */
#include "editor/variables/VariableTable.h"

#include <vector>

namespace quillet {
namespace {

constexpr char16_t kBackslash = u'\\';

// An empty string has no values, but any other has one more than it has bullets, so a••b gives
// three, the middle one empty.
std::vector<MString> splitValues(const MString& values) {
    std::vector<MString> parts;
    if (values.isEmpty()) return parts;
    MString part;
    for (const char16_t unit : values.str())
        if (unit == VariableTable::kBullet) {
            parts.push_back(std::exchange(part, {}));
        } else {
            part += MString{std::u16string(1, unit)};
        }
    parts.push_back(part);
    return parts;
}

/// Reads the table's own form of a generation text, statement by statement.
class StatementReader {
public:
    // Keeps a reference, not a copy, so the string must outlive the reader.
    explicit StatementReader(const std::u16string& text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    char16_t peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : u'\0'; }
    void skipBlanks() {
        while (!atEnd() && peek() == u' ') ++at_;
    }
    bool atVariable() const { return peek() == kBackslash && peek(1) == u'v'; }

    /// "\v$12," gives 12 and that it names a text.
    std::pair<int, bool> readVariable() {
        at_ += 2;
        const bool isText = peek() == u'$';
        if (isText) ++at_;
        int number = 0;
        // Takes two digits at most: \v$123 gives 12 and leaves the 3. With no digit the number
        // stays 0, which read() sends to a spare row.
        for (int digits = 0; digits < 2 && peek() >= u'0' && peek() <= u'9'; ++digits)
            number = number * 10 + (text_[at_++] - u'0');
        skipBlanks();
        if (peek() == u',') ++at_;
        return {number, isText};
    }
    /// To just after the next "{"; false at ")" or the end.
    bool openElement() {
        while (!atEnd() && peek() != u'{' && peek() != u')') ++at_;
        // Stays on the ")" so that closeStatement finds this one and not the next statement's.
        if (peek() != u'{') return false;
        ++at_;
        return true;
    }
    /// The characters up to the next "\x", which is passed with what follows it.
    MString readValue() {
        const std::size_t start = at_;
        while (!atEnd() && !(peek() == kBackslash && peek(1) == u'x')) ++at_;
        MString value{text_.substr(start, at_ - start)};
        if (!atEnd()) at_ += 2;
        skipBlanks();
        if (!atEnd()) ++at_;
        return value;
    }
    void closeStatement() {
        while (!atEnd() && peek() != u')') ++at_;
        if (!atEnd()) ++at_;
    }

private:
    const std::u16string& text_;
    std::size_t at_ = 0;
};

} // namespace

int VariableTable::valueCount(int number) const {
    return static_cast<int>(splitValues(row(number).values).size());
}

void VariableTable::read(const MString& generation) {
    rows_ = {};
    StatementReader reader{generation.str()};
    int linkedGroups = 0;
    Row stray;
    const auto rowOf = [&](int number) -> Row& { return number >= 1 && number <= kRows ? row(number) : stray; };
    for (;;) {
        reader.skipBlanks();
        // Reading ends at the first thing that is not a variable; rows filled so far are kept.
        if (!reader.atVariable()) return;
        std::vector<int> group;
        bool allText = true;
        while (reader.atVariable()) {
            const auto [number, isText] = reader.readVariable();
            group.push_back(number);
            allText = allText && isText;
            reader.skipBlanks();
        }
        // Numbers are drawn by formulas that the table cannot show: their values would run to the next "\x".
        if (!allText) {
            reader.closeStatement();
            continue;
        }
        // Each element gives one value per variable in the group's order, so {a\x,c\x} adds a to
        // the first list and c to the second.
        std::vector<std::vector<MString>> values(group.size());
        while (reader.openElement())
            for (std::size_t index = 0; index < group.size(); ++index) values[index].push_back(reader.readValue());
        reader.closeStatement();

        // Counted after the skip above, so statements that draw numbers use up no link number; a
        // variable that stands alone gets none.
        const MString link = group.size() > 1 ? MString{++linkedGroups} : MString{};
        for (std::size_t index = 0; index < group.size(); ++index) {
            Row& target = rowOf(group[index]);
            MString joined;
            for (std::size_t element = 0; element < values[index].size(); ++element) {
                if (element > 0) joined += MString{std::u16string(1, kBullet)};
                joined += values[index][element];
            }
            target.values = joined;
            target.link = link;
        }
    }
}

// A linked row without values counts as length 0 and so differs from any filled one. Links are
// compared as text: 1 and 01 are different groups.
std::optional<std::pair<int, int>> VariableTable::findUnevenLink() const {
    for (int first = 1; first < kRows; ++first) {
        if (row(first).link.isEmpty()) continue;
        for (int later = first + 1; later <= kRows; ++later)
            if (row(later).link == row(first).link && valueCount(later) != valueCount(first))
                return std::pair{first, later};
    }
    return std::nullopt;
}

MString VariableTable::write() const {
    MString text;
    std::array<bool, kRows> written{};
    for (int first = 1; first <= kRows; ++first) {
        // Rows that went out with an earlier group are done. A row without values starts no
        // statement, though a filled earlier row of its link still takes it along.
        if (written[static_cast<std::size_t>(first - 1)] || valueCount(first) == 0) continue;
        std::vector<int> group{first};
        if (!row(first).link.isEmpty())
            for (int later = first + 1; later <= kRows; ++later)
                if (row(later).link == row(first).link) group.push_back(later);
        std::vector<std::vector<MString>> values;
        for (const int number : group) {
            written[static_cast<std::size_t>(number - 1)] = true;
            values.push_back(splitValues(row(number).values));
        }

        for (std::size_t index = 0; index < group.size(); ++index)
            text += MString::concat(index > 0 ? "," : "", "\\v$", MString{group[index]});
        text += "(";
        // The first variable's list sets the number of elements: shorter lists are filled up with
        // empty values and longer ones are cut off. findUnevenLink tells of such a group
        // beforehand.
        for (std::size_t element = 0; element < values.front().size(); ++element) {
            text += "{";
            for (std::size_t index = 0; index < group.size(); ++index)
                text += MString::concat(index > 0 ? "," : "",
                                        element < values[index].size() ? values[index][element] : MString{}, "\\x");
            text += element + 1 < values.front().size() ? "}," : "}";
        }
        text += ")";
    }
    return text;
}

std::pair<MString, bool> VariableTable::cleanValues(const MString& values) {
    std::u16string cleaned;
    for (const char16_t unit : values.str()) {
        // Drops a bullet at the start or after another; those at the end go below. So •a••b•
        // becomes a•b, with the flag true.
        if (unit == kBullet && (cleaned.empty() || cleaned.back() == kBullet)) continue;
        cleaned += unit;
    }
    while (!cleaned.empty() && cleaned.back() == kBullet) cleaned.pop_back();
    const bool changed = cleaned != values.str();
    return {MString{cleaned}, changed};
}

} // namespace quillet
