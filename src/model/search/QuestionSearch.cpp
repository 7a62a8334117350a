/*
 * Finds the questions that meet the criteria by narrowing one set of node IDs in stages. Criteria
 * on stored values go to the store as a single selector; chapters, content and keywords then yield
 * a set apiece, which is intersected with what is left. A stage that is not in use returns
 * `nullopt`, which leaves the result alone, whereas an empty set empties it. Keyword expressions
 * are evaluated by a small parser that knows the index only as a lookup function.
 */
#include "model/search/QuestionSearch.h"

#include "model/documents/MBookDocument.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/search/MKeywordIndex.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/query/CDbSelect.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

constexpr std::int32_t kHighestDifficulty = 9;
constexpr std::int32_t kMostVariants = 32765;

/// Gathers the criteria on a question's values into one selector, which the store answers from its indexes.
class ValueQuery {
public:
    explicit ValueQuery(const SearchCriteria& c) {
        if (c.type.isUsed()) addEquality(QuestionTag::Type, c.type.code, static_cast<std::int32_t>(c.type.value));
        addNumber(QuestionTag::Difficulty, c.difficulty, kHighestDifficulty);
        // The tags from Topic on must run in the same order as the array, because a descriptor's
        // tag is computed from its index: index 2 asks for Topic + 2.
        for (std::size_t i = 0; i < c.descriptors.size(); ++i)
            addDescriptor(QuestionTag::Topic + static_cast<DbTag>(i), c.descriptors[i]);
        addDate(QuestionTag::CreationDate, c.created);
        addDate(QuestionTag::ModificationDate, c.modified);
        addDate(QuestionTag::LastUsedDate, c.lastUsed);
        addVariants(c);
    }

    /// Nothing when no such criterion is in use.
    std::optional<NodeIDSet> run(const MProblemSet& problemSet) const {
        if (all_.getTermCount() == 0) return std::nullopt;
        NodeIDSet found;
        for (const auto& node :
             DbObjects<MNode>{problemSet.getStore()->newIndexCursor(problemSet.getQuestionNodeClass(), &all_)})
            found.insert(node->getID());
        return found;
    }

private:
    void addRange(DbTag tag, std::int32_t lowest, std::int32_t highest) {
        all_.addTerm(CDbRangeSelect{CDbLongSelect{tag, lowest}, CDbLongSelect{tag, highest}});
    }

    void addEquality(DbTag tag, Compare code, std::int32_t value) {
        all_.addTerm(CDbLongSelect{tag, value, code == Compare::NotEqual ? DbMatch::NotEqual : DbMatch::Equal});
    }

    void addNumber(DbTag tag, Criterion<std::int32_t> criterion, std::int32_t highest, std::int32_t lowest = 0) {
        // The clamp keeps the steps of one below from overflowing. With bounds 0 to 9, greater
        // than -5 becomes -1 and asks for 0 to 9, while greater than 20 becomes 10 and asks for 11
        // to 9, which holds no number. Equality takes the unclamped value, so that 20 is not
        // mistaken for 10.
        const std::int32_t value = std::clamp(criterion.value, lowest - 1, highest + 1);
        if (criterion.code == Compare::Greater)
            addRange(tag, value + 1, highest);
        else if (criterion.code == Compare::Less)
            addRange(tag, lowest, value - 1);
        else if (criterion.isUsed())
            addEquality(tag, criterion.code, criterion.value);
    }

    void addDescriptor(DbTag tag, const Criterion<MString>& criterion) {
        if (!criterion.isUsed()) return;
        // Greater and Less have a meaning for the two user fields alone and include the value
        // itself; for the other descriptors they fall back to equality.
        const bool ordered = tag == QuestionTag::User1 || tag == QuestionTag::User2;
        DbMatch match = criterion.code == Compare::NotEqual ? DbMatch::NotEqual : DbMatch::Equal;
        if (ordered && criterion.code == Compare::Greater) match = DbMatch::AtLeast;
        if (ordered && criterion.code == Compare::Less) match = DbMatch::AtMost;
        all_.addTerm(CDbStringSelect{tag, criterion.value.getCString(), match});
    }

    // Unused falls within the codes passed on to `addNumber`, which adds no term for it. The clamp
    // there needs the lowest day not to exceed the highest, so year 80 has to read as earlier than
    // year 79.
    void addDate(DbTag tag, const DateCriterion& date) {
        const auto day = [](DayNumber number) {
            return static_cast<std::int32_t>(std::min<DayNumber>(number, INT32_MAX - 1));
        };
        // Both ends are excluded: days 100 to 105 ask for 101 to 104, and two adjacent days leave
        // nothing between them.
        if (date.code == Compare::Between)
            addRange(tag, day(date.from) + 1, day(date.to) - 1);
        else if (date.code >= Compare::Greater && date.code <= Compare::NotEqual)
            addNumber(tag, {day(date.from), date.code}, day(dateTextToDays("12/31/79")),
                      day(dateTextToDays("01/01/80")));
    }

    void addVariants(const SearchCriteria& c) {
        // True when "not algorithmic" is asked for in either form, unequal to true or equal to
        // false. This test outranks the variant count below, and one term at most is added.
        const bool onlyStatic = c.algorithmic.code == (c.algorithmic.value ? Compare::NotEqual : Compare::Equal);
        if (onlyStatic)
            addEquality(QuestionTag::VariantCount, Compare::Equal, 1);
        else if (c.variantCount.isUsed())
            addNumber(QuestionTag::VariantCount, c.variantCount, kMostVariants);
        else if (c.algorithmic.isUsed())
            addRange(QuestionTag::VariantCount, 2, kMostVariants);
    }

    CDbAndSelect all_;
};

bool matchesTestbank(const MProblemSet& problemSet, const SearchCriteria& c) {
    const auto* book = dynamic_cast<const MBook*>(&problemSet);
    const auto holds = [](const MString& text, const MString& wanted) {
        return wanted.isEmpty() || text.contains(wanted, Case::Ignore);
    };
    return !book || (holds(book->getName(), c.testbankTitle) && holds(book->getAuthor(), c.author) &&
                     holds(book->getEdition(), c.edition) && holds(book->getISBN(), c.isbn));
}

bool takesChapter(Criterion<std::int32_t> chapter, int number) {
    switch (chapter.code) {
    case Compare::NotEqual: return number != chapter.value;
    case Compare::Greater: return number > chapter.value;
    case Compare::Less: return number < chapter.value;
    default: return number == chapter.value;
    }
}

std::optional<NodeIDSet> searchChapters(const MProblemSet& problemSet, Criterion<std::int32_t> chapter) {
    if (!chapter.isUsed()) return std::nullopt;
    NodeList nodes;
    // Chapters are numbered from 1 by their place under the top node, so NotEqual 2 among three
    // chapters takes the first and the third.
    int number = 0;
    for (const auto& branch : problemSet.getTopNode()->getChildren())
        if (takesChapter(chapter, ++number)) branch->collectContentNodes(nodes);

    NodeIDSet found;
    for (const auto& node : nodes) found.insert(node->getID());
    return found;
}

/// Whether a picture or a plot stands in any text of the question, its answers and their feedback included.
bool showsGraphic(const MQuestion& question) {
    return std::ranges::any_of(question.getAllTexts(), [](const MRefPtr<MFormattedText>& text) {
        return !collectGraphicEmbeds(*text).empty() || !collectPlotEmbeds(*text).empty();
    });
}

/// The questions that show a graphic or a plot, among `candidates` when they are given.
std::optional<NodeIDSet> searchContent(const MProblemSet& problemSet, const SearchCriteria& c,
                                       const std::optional<NodeIDSet>& candidates) {
    if (c.content.code != Compare::Contains || c.content.value) return std::nullopt;
    NodeList nodes;
    problemSet.getTopNode()->collectContentNodes(nodes);
    NodeIDSet found;
    for (const auto& node : nodes) {
        // Tested by ID before the question is fetched, so that the texts of questions already
        // ruled out are not scanned.
        if (candidates && !candidates->contains(node->getID())) continue;
        if (const auto question = node->getQuestion(); question && showsGraphic(*question)) found.insert(node->getID());
    }
    return found;
}

std::optional<NodeIDSet> searchKeywords(const MProblemSet& problemSet, const SearchCriteria& c) {
    if (std::ranges::all_of(c.keywords, &MString::isEmpty)) return std::nullopt;
    NodeIDSet found;
    // A set whose document is not an MBookDocument keeps an empty result here, so a keyword search
    // finds nothing in it.
    const auto document = problemSet.getDocument().as<MBookDocument>();
    auto index = document ? document->getKeywordIndex() : nullptr;
    if (document && !index) index = document->buildKeywordIndex();
    for (std::size_t kind = 0; index && kind < c.keywords.size(); ++kind) {
        const auto lookup = [&](const MString& word) {
            return index->lookup(word, maskOf(static_cast<KeywordKind>(kind)));
        };
        // Kinds are joined as alternatives, so a match in one is enough. An empty expression
        // evaluates to an empty set and adds nothing.
        found.merge(evaluateKeywordExpression(c.keywords[kind], lookup));
    }
    return found;
}

void intersectWith(NodeIDSet& ids, const NodeIDSet& others) {
    std::erase_if(ids, [&](ObjectID id) { return !others.contains(id); });
}

/// Operators apply strictly from left to right.
class KeywordParser {
public:
    KeywordParser(const MString& expression, const std::function<NodeIDSet(const MString&)>& lookup)
        : text_(expression.lowered()), lookup_(lookup) {}

    /// Nothing for a group whose parenthesis is never closed.
    NodeIDSet readGroup(int depth = 0) {
        // Bounds the recursion for nested parentheses. A group at depth 100 reads nothing and
        // comes back empty, and the group around it goes on with the characters inside.
        constexpr int kDeepest = 100;
        NodeIDSet result;
        // Starting with "|" lets the first operand fill the empty result; after an operand the
        // operation returns to "&". With a = {1, 2}, b = {3} and c = {2}, "a | b -c" goes {1, 2},
        // {1, 2, 3}, {1, 3}. A leading "-" takes away from an empty result and so selects nothing.
        for (char16_t operation = u'|'; position_ < text_.length() && depth < kDeepest;) {
            const char16_t unit = text_[position_];
            if (unit == u')' && depth > 0) {
                ++position_;
                return result;
            }
            if (const auto operand = readOperand(depth))
                combine(result, std::exchange(operation, u'&'), *operand);
            else if (unit == u'-' || unit == u'&' || unit == u'|')
                operation = unit;
        }
        return depth == 0 ? result : NodeIDSet{};
    }

private:
    /// Nothing for a sign or a separator, which is passed over.
    std::optional<NodeIDSet> readOperand(int depth) {
        const int start = position_++;
        if (text_[start] == u'(') return readGroup(depth + 1);
        if (MString{u"-&|) \t\r\n"}.containsChar(text_[start])) return std::nullopt;

        while (position_ < text_.length() && !MString{u"&|() \t\r\n"}.containsChar(text_[position_])) ++position_;
        // The hyphen does not end a run, so "x-ray" arrives here whole; if `keywordsOf` splits it,
        // a node must be found for both words. A run without keywords stays `nullopt` and is
        // skipped.
        std::optional<NodeIDSet> found;
        for (const MString& word : keywordsOf(text_.substring(start, position_ - start))) {
            if (found)
                intersectWith(*found, lookup_(word));
            else
                found = lookup_(word);
        }
        return found;
    }

    // The operand is taken by value because `merge` moves elements out of it.
    static void combine(NodeIDSet& result, char16_t operation, NodeIDSet operand) {
        if (operation == u'|')
            result.merge(operand);
        else if (operation == u'&')
            intersectWith(result, operand);
        else
            std::erase_if(result, [&](ObjectID id) { return operand.contains(id); });
    }

    const MString text_;
    const std::function<NodeIDSet(const MString&)>& lookup_;
    int position_ = 0;
};

} // namespace

NodeIDSet evaluateKeywordExpression(const MString& expression, const std::function<NodeIDSet(const MString&)>& lookup) {
    return KeywordParser{expression, lookup}.readGroup();
}

NodeIDSet searchQuestions(const MProblemSet& problemSet, const SearchCriteria& criteria) {
    if (!problemSet.getTopNode() || !matchesTestbank(problemSet, criteria)) return {};

    std::optional<NodeIDSet> found = ValueQuery{criteria}.run(problemSet);
    const auto narrow = [&](std::optional<NodeIDSet> allowed) {
        if (!found)
            found = std::move(allowed);
        else if (allowed)
            intersectWith(*found, *allowed);
    };
    narrow(searchChapters(problemSet, criteria.chapter));
    narrow(searchContent(problemSet, criteria, found));
    // Once nothing is left, keywords cannot add a question, so the index is neither fetched nor
    // built.
    if (!found || !found->empty()) narrow(searchKeywords(problemSet, criteria));
    if (!found) return {};

    // The value and keyword stages ask indexes instead of walking the outline, so nodes that stand
    // outside it are taken out at the end.
    NodeList orphans;
    problemSet.collectOrphanContentNodes(orphans);
    for (const auto& orphan : orphans) found->erase(orphan->getID());
    return *found;
}

} // namespace quillet
