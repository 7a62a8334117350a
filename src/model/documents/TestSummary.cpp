/*
 * Writes an exam as a short XML text: a root tag with dates and version, a tag of totals, then one
 * line for each question. writeTestSummaryXml walks the children of the exam's top node once,
 * adding each question to one set of counts and appending its tag to a separate text. The totals
 * stand before the questions, so the parts are joined only after the walk. Without a top node the
 * totals are zero and no question is listed.
 */
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr char16_t kLineEnd = u'\r';

struct Counts {
    int children = 0, points = 0, variant = 0, user = 0, multipleChoice = 0, trueFalse = 0, shortAnswer = 0;
};

MString attribute(const MString& name, MString value) {
    // The ampersand goes first: replaced later, it would also change the entities made by the
    // other replacements, and a less-than sign would end up escaped twice.
    value.replace("&", "&amp;");
    value.replace("<", "&lt;");
    value.replace(">", "&gt;");
    value.replace("\"", "&quot;");
    return MString::concat(" ", name, "=\"", value, "\"");
}

MString attribute(const MString& name, int value) {
    return attribute(name, MString{value});
}

/// "Bio7 3.2.14" is book Bio7, chapter 3, section 2 and objective 14.
MString labelAttributes(MString label) {
    MString attributes;
    const auto takeUpTo = [&](char16_t separator, const MString& name) {
        const int end = label.find(separator);
        if (end < 0) return false;
        attributes += attribute(name, label.substring(0, end));
        label.remove(0, end + 1);
        return true;
    };
    takeUpTo(u' ', "bookId");
    // For "Bio7 3.2.14" the space has given book Bio7, and the full stops give chapter 3 and
    // section 2; then none is left, the loop ends, and 14 is the objective. A missing separator
    // takes nothing, so a label without any is all objective.
    for (bool more = takeUpTo(u'.', "chapterId"); more;) more = takeUpTo(u'.', "sectionId");
    return attributes + attribute("objectiveId", label);
}

// A question worth zero or less counts as one point, both in the total and in its own tag.
int pointsOf(const MQuestion& question) {
    return std::max(question.getPoints(), 1);
}

void count(Counts& counts, const MQuestion& question, const MString& label, const DisplayOptions& options) {
    const DisplayType vocabulary =
        options.vocabularyDisplay ? DisplayType::VocabularyWord : DisplayType::VocabularyDefinition;
    const DisplayType type =
        getQuestionDisplayType(&question, vocabulary, !options.bimodalDisplay, options.trueFalseAsChoice);
    counts.points += pointsOf(question);
    // Adds 1 when the comparison holds, so a question with a single variant stays among the static
    // ones.
    counts.variant += question.getVariantCount() >= 2;
    counts.user += label.contains(kUserOrigin);
    counts.multipleChoice += type == DisplayType::MultipleChoice;
    counts.trueFalse += type == DisplayType::TrueFalse;
    counts.shortAnswer += type == DisplayType::ShortAnswer;
}

MString rootTag(const MExam& exam) {
    return MString::concat("<quillet", attribute("type", "x-tst-file"),
                           attribute("datecreated", exam.getCreationDate()),
                           attribute("datemodified", exam.getModificationDate()),
                           attribute("quilletversion", getVersionText()), attribute("pluginversion", "7.0"), ">");
}

MString questionsTag(const Counts& counts) {
    return MString::concat(
        "<questions", attribute("number", counts.children), attribute("totalpoints", counts.points),
        attribute("staticnumber", counts.children - counts.variant), attribute("variantnumber", counts.variant),
        attribute("stocknumber", counts.children - counts.user), attribute("usernumber", counts.user),
        attribute("typemc", counts.multipleChoice), attribute("typetf", counts.trueFalse),
        attribute("typesa", counts.shortAnswer), attribute("embedded", "yes"), ">");
}

} // namespace

MString writeTestSummaryXml(const MExam& exam) {
    const auto top = exam.getTopNode();
    Counts counts{.children = top ? top->getChildCount() : 0};
    MString questions;
    // Children are numbered from 1, and one without a question is skipped but keeps its index and
    // its place in the number of children.
    for (int index = 1; index <= counts.children; ++index) {
        const auto node = top->getChild(index);
        const auto question = node ? node->getQuestion() : nullptr;
        if (!question) continue;
        const MString label = node->getIDLabel();
        count(counts, *question, label, exam.getDisplayOptions());
        questions += MString::concat("<question", attribute("index", index), labelAttributes(label),
                                     attribute("points", pointsOf(*question)), "/>", kLineEnd);
    }
    return MString::concat(R"(<?xml version="1.0" encoding="UTF-8"?>)", kLineEnd, rootTag(exam), kLineEnd,
                           questionsTag(counts), kLineEnd, questions, "</questions>", kLineEnd, "</quillet>", kLineEnd);
}

} // namespace quillet
