#include "windows/wizard/QuestionPicker.h"

#include "calc/expression/ExpressionCompiler.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/search/QuestionSearch.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "objectstore/CDbStore.h"
#include "translate/EvalMarks.h"
#include "util/Random.h"

#include <algorithm>
#include <map>
#include <regex>

namespace quillet {
namespace {

constexpr std::pair<QuestionType, const char*> kTypeRows[] = {
    {QuestionType::MultipleChoice, "Multiple-Choice"},
    {QuestionType::ShortAnswer, "Short Answer"},
    {QuestionType::Bimodal, "Bimodal"},
    {QuestionType::TrueFalse, "True/False"},
    {QuestionType::Matching, "Matching"},
    {QuestionType::Essay, "Essay"},
    {QuestionType::Vocabulary, "Vocabulary"},
    {QuestionType::MultiplePart, "Multiple-Part"},
};

/// The fewest questions that a matching group on a test may have.
constexpr int kLeastMatchingSet = 2;

std::vector<QuestionGroup> withoutEmpty(std::vector<QuestionGroup> groups) {
    std::erase_if(groups, [](const QuestionGroup& group) { return group.available() == 0; });
    return groups;
}

ObjectID takeAtRandom(std::vector<ObjectID>& pool) {
    std::swap(pool[static_cast<std::size_t>(randomInt(static_cast<int>(pool.size())) - 1)], pool.back());
    const ObjectID taken = pool.back();
    pool.pop_back();
    return taken;
}

/// The instruction that binds a matching question to its set; empty for any other question.
MString matchingSetOf(const MNode& node) {
    const auto question = node.getQuestion();
    return question && question->getType() == QuestionType::Matching ? question->getInstructionName() : MString{};
}

/// The page prints a run of matching questions under one instruction as one block, so the questions drawn from one set
/// must stand together: each goes right behind the last one of its set that was drawn before it.
NodeList keepMatchingSetsTogether(const NodeList& drawn) {
    MRefArray<MNode> ordered;
    for (const auto& node : drawn) {
        const MString set = matchingSetOf(*node);
        int behind = ordered.count();
        if (!set.isEmpty())
            for (int index = 0; index < ordered.count(); ++index)
                if (matchingSetOf(*ordered[index]) == set) behind = index + 1;
        ordered.insertAt(node, behind);
    }
    NodeList result;
    for (const auto& node : ordered) result.add(node);
    return result;
}

} // namespace

int QuestionGroup::available() const {
    std::size_t count = 0;
    for (const auto& nodes : nodesByChapter) count += nodes.size();
    return static_cast<int>(count);
}

QuestionGroup QuestionPicker::findGroup(const MString& label, SearchCriteria criteria,
                                        const MRefArray<MNode>& chapters) const {
    QuestionGroup group{label, {}};
    for (const auto& chapter : chapters) {
        criteria.chapter = {chapter->getChapterNumber(), Compare::Equal};
        const NodeIDSet hits = searchQuestions(*testbank_, criteria);
        group.nodesByChapter.emplace_back(hits.begin(), hits.end());
        currentProgress().tick();
    }
    return group;
}

std::vector<QuestionGroup> QuestionPicker::buildByQuestionType() const {
    std::vector<QuestionGroup> groups;
    SearchCriteria criteria;
    for (const auto& [type, label] : kTypeRows) {
        criteria.type = {type, Compare::Equal};
        groups.push_back(findGroup(label, criteria, chapters_));
    }
    return withoutEmpty(std::move(groups));
}

NodeList keptTogetherByShownType(const MProblemSet& test, const NodeList& questions) {
    std::vector<std::pair<DisplayType, NodeList>> runs;
    for (const MRefPtr<MNode>& node : questions) {
        const auto question = node->getQuestion();
        const DisplayType type = test.displayTypeOf(question.get());
        auto run = std::ranges::find(runs, type, &std::pair<DisplayType, NodeList>::first);
        if (run == runs.end()) run = runs.insert(runs.end(), {type, {}});
        run->second.add(node);
    }
    NodeList ordered;
    for (const auto& [type, run] : runs)
        for (const MRefPtr<MNode>& node : run) ordered.add(node);
    return ordered;
}

std::vector<QuestionGroup> QuestionPicker::buildByChapter() const {
    std::vector<QuestionGroup> groups;
    for (const auto& chapter : chapters_) groups.push_back(findGroup(chapterTitle(*chapter), {}, {chapter}));
    return groups;
}

std::vector<QuestionGroup> QuestionPicker::buildByDescriptor(Descriptor descriptor) const {
    std::vector<QuestionGroup> groups;
    SearchCriteria criteria;
    for (const auto& value :
         testbank_->getResourceManager()->iterateByCategory(testbank_->getDescriptorName(descriptor))) {
        criteria.descriptor(descriptor) = {value->getUniqueName(), Compare::Equal};
        groups.push_back(findGroup(value->getDescription(), criteria, chapters_));
    }
    return withoutEmpty(std::move(groups));
}

NodeList QuestionPicker::buildByItem() const {
    NodeList nodes;
    for (const auto& chapter : chapters_) chapter->collectContentNodes(nodes);
    return nodes;
}

NodeList QuestionPicker::pickRandom(std::vector<QuestionGroup> groups) const {
    NodeList result;
    std::map<MString, int> drawnOfSet; // matching questions drawn, by their set
    const auto add = [&](MRefPtr<MNode> node) {
        if (const MString set = matchingSetOf(*node); !set.isEmpty()) ++drawnOfSet[set];
        result.add(std::move(node));
    };
    for (QuestionGroup& group : groups) {
        // Another question of the set from any of the group's chapters; null when none is left.
        const auto takeFromSet = [&](const MString& set) -> MRefPtr<MNode> {
            for (std::vector<ObjectID>& pool : group.nodesByChapter)
                for (auto at = pool.begin(); at != pool.end(); ++at)
                    if (auto node = testbank_->getStore()->find<MNode>(*at); node && matchingSetOf(*node) == set) {
                        pool.erase(at);
                        return node;
                    }
            return nullptr;
        };
        // Matching questions come a set at a time, so that no group on the test is too small to be one. Answers how
        // many questions were added.
        const auto draw = [&](MRefPtr<MNode> node, int missing, std::vector<ObjectID>& pool) {
            const MString set = matchingSetOf(*node);
            if (set.isEmpty() || drawnOfSet[set] >= kLeastMatchingSet) return add(std::move(node)), 1;
            if (missing < kLeastMatchingSet)
                for (const auto& [drawn, count] : drawnOfSet)
                    if (count >= kLeastMatchingSet)
                        if (auto instead = takeFromSet(drawn)) {
                            pool.push_back(node->getID()); // it may come with its set another time
                            return add(std::move(instead)), 1;
                        }
            int added = 1;
            add(std::move(node));
            while (drawnOfSet[set] < kLeastMatchingSet && added < missing)
                if (auto partner = takeFromSet(set)) {
                    add(std::move(partner));
                    ++added;
                } else {
                    break;
                }
            return added;
        };
        const int chapterCount = static_cast<int>(group.nodesByChapter.size());
        for (int missing = std::min(group.wanted, group.available()); missing > 0 && group.available() > 0;)
            for (std::vector<ObjectID>& pool : group.nodesByChapter)
                for (int quota = std::max(missing / chapterCount, 1); quota > 0 && missing > 0 && !pool.empty();) {
                    auto node = testbank_->getStore()->find<MNode>(takeAtRandom(pool));
                    const int added = node ? draw(std::move(node), missing, pool) : 1;
                    quota -= added;
                    missing -= added;
                }
    }
    return keepMatchingSetsTogether(result);
}

MString questionExcerpt(const MQuestion& question, int longest) {
    const auto text = question.getText();
    if (!text) return {};
    // The evaluator's text keeps raised and lowered runs apart, where plain text would run "2" and a raised "2"
    // together into "22": raised text reads "^(...)" and then the log-base mark, lowered text the mark, "(...)" and
    // "^".
    const MString marked = text->exportText(TextFormat::Evaluation);
    MString excerpt;
    const auto script = [&](int open, char16_t sign) {
        int close = open;
        while (close < marked.length() && marked[close] != u')') ++close;
        const MString inner = marked.substring(open, close - open);
        excerpt += sign;
        excerpt += inner.length() == 1 ? inner : MString::concat("(", inner, ")");
        return close + 2;
    };
    for (int at = 0; at < marked.length() && excerpt.length() < longest;) {
        const char16_t unit = marked[at];
        const bool opens = at + 1 < marked.length() && marked[at + 1] == u'(';
        if (unit == EvalMark::Settings) break;
        if (unit == u'^' && opens) {
            at = script(at + 2, u'^');
        } else if (unit == kLogBaseMark && opens) {
            at = script(at + 2, u'_');
        } else if (unit == EvalMark::Lowered || unit == EvalMark::Raised) {
            // The evaluator leaves a script that starts on the second unit unrewritten.
            excerpt += unit == EvalMark::Lowered ? u'_' : u'^';
            ++at;
        } else {
            excerpt += unit == u'\r' || (unit >= u' ' && unit != 0x7F) ? unit : u' ';
            ++at;
        }
    }
    // That text also brackets each fraction once more than plain text does.
    static const std::regex kBracketedFraction{R"(\(\(([^()]*)\)/\(([^()]*)\)\))"};
    excerpt = MString::fromUtf8(std::regex_replace(excerpt.toUtf8(), kBracketedFraction, "($1)/($2)"));
    // Each pair of blanks becomes one, once, so that wider gaps still show; paragraph ends come after.
    excerpt = excerpt.substring(0, longest);
    excerpt.replace("  ", " ");
    excerpt.replace("\r", " ");
    return excerpt;
}

MString questionItemNumber(const MNode& node) {
    const MString label = node.getLabel();
    const int blank = label.findLast(u' ');
    return blank < 0 ? MString{"Bad Desc"} : label.substring(blank + 1);
}

MString chapterTitle(const MNode& chapter) {
    return MString::concat(chapter.getLocationText(), u' ', chapter.getLabel()).trimmed();
}

MString formatChapterRanges(std::vector<int> numbers) {
    if (numbers.empty()) return "None Currently Selected";
    std::ranges::sort(numbers);
    MString text;
    for (std::size_t first = 0, last = 0; first < numbers.size(); first = ++last) {
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (first > 0) text += ", ";
        text += MString{numbers[first]};
        if (last > first) text += "-" + MString{numbers[last]};
    }
    return text;
}

} // namespace quillet
