/*
 * Rebuilds the index outline of a study guide in one run: the old index goes first, then the
 * chapters are walked and their question nodes listed by type, and the glossary is gathered last
 * from the vocabulary sections just filled. A listed node still has its place in the main outline
 * as its parent, and this is what tells it from a section that the index owns. The finished root
 * is handed to the guide as the last step.
 */
#include "import/StudyGuideIndex.h"

#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "shell/VBusyWin.h"

#include <algorithm>
#include <array>

namespace quillet {
namespace {

constexpr const char* kIndexRootName = "Book Top Node";
constexpr const char* kGlossaryName = "GLOSSARY";

/// The type sections of a chapter's index, in their order.
enum TypeSection { MultipleChoice, ShortAnswer, TrueFalse, Vocabulary, kTypeSections };
// In the order of the enum, whose values index both this array and the sections of a chapter.
constexpr std::array<const char*, kTypeSections> kTypeSectionNames = {
    "Multiple Choice Questions", "Short Answer Questions", "True/False Questions", "Vocabulary Questions"};

// Bimodal questions share the multiple-choice section. Types without a section, such as essay and
// matching, give nullopt and stay out of the index.
std::optional<TypeSection> typeSectionOf(QuestionType type) {
    switch (type) {
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal: return MultipleChoice;
    case QuestionType::ShortAnswer: return ShortAnswer;
    case QuestionType::TrueFalse: return TrueFalse;
    case QuestionType::Vocabulary: return Vocabulary;
    default: return std::nullopt;
    }
}

/// Takes the nodes that the index only lists off it, so that deleting the index leaves them in the testbank.
void takeListedNodesOff(MNode& section) {
    // Positions count from 1 and are walked backwards, since a removal moves up the children
    // behind it: going forwards, removing child 1 of three would make the second the new child 1,
    // and the step to 2 would pass it over.
    for (int position = section.getChildCount(); position >= 1; --position) {
        const auto child = section.getChild(position);
        if (!child) continue;
        // A child whose parent is this section was made for the index, so it stays and is searched
        // in turn; one with another parent is merely listed here.
        if (child->getParentID() == section.getID())
            takeListedNodesOff(*child);
        else
            section.removeChildAt(position);
    }
}

class IndexBuilder {
public:
    IndexBuilder(MBook& guide, Progress& progress) : guide_(guide), progress_(progress) {}

    void build() {
        removeOldIndex();
        // Without a main outline there is nothing to index, and the guide is left with no index
        // outline at all.
        const auto outline = guide_.getTopNode();
        if (!outline) {
            guide_.getDocument()->saveChanges();
            return guide_.setDeliveredTopNode(nullptr);
        }
        progress_.setStatusText("Creating Lumenpraxis Index.");
        progress_.setStepCount(outline->questionCount());
        const auto root = newSection(kIndexRootName);
        for (const auto& chapter : outline->getChildren()) indexChapter(*chapter, *root);
        guide_.getDocument()->saveChanges();
        // Has to follow the chapters, because it reads their vocabulary sections and not the main
        // outline.
        buildGlossary(*root);
        guide_.setDeliveredTopNode(root);
    }

private:
    void removeOldIndex() {
        const auto old = guide_.getDeliveredTopNode();
        if (!old) return;
        // Must come before the deletion, which takes the whole tree below the old root.
        takeListedNodesOff(*old);
        guide_.getDocument()->deleteNodeTree(*old);
        guide_.setDeliveredTopNode(nullptr);
    }

    // Without a parent the section hangs under no node, as the index root does until the guide
    // takes it as its second outline.
    MRefPtr<MNode> newSection(const MString& name, MNode* parent = nullptr) const {
        const auto section = guide_.newSectionNode();
        section->setName(name);
        if (parent) parent->appendChild(*section);
        return section;
    }

    void indexChapter(MNode& chapter, MNode& root) {
        const auto entry = newSection(chapter.getName(), &root);
        std::array<MRefPtr<MNode>, kTypeSections> sections;
        // All the sections are made even when they stay empty, so that each one's position in the
        // chapter is its enum value plus one; buildGlossary finds the vocabulary section that way.
        for (std::size_t index = 0; index < sections.size(); ++index)
            sections[index] = newSection(kTypeSectionNames[index], entry.get());
        NodeList questions;
        chapter.collectContentNodes(questions);
        for (const auto& node : questions) {
            const auto question = node->getQuestion();
            if (const auto section = question ? typeSectionOf(question->getType()) : std::nullopt)
                sections[*section]->appendChild(*node);
            // Also counts nodes that were not listed, since the step count covers the questions of
            // the whole outline.
            progress_.step();
        }
    }

    void buildGlossary(MNode& root) {
        progress_.setStatusText("Sorting Glossary.");
        // Pairs each node with its lowered text, so that the text is fetched once and not at each
        // comparison. The nodes come from vocabulary sections, where indexChapter puts nothing
        // without a question.
        std::vector<std::pair<MString, MRefPtr<MNode>>> terms;
        for (const auto& chapter : root.getChildren())
            if (const auto vocabulary = chapter->getChild(Vocabulary + 1))
                for (const auto& node : vocabulary->getChildren())
                    terms.emplace_back(node->getQuestion()->getText()->getPlainText().lowered(), node);
        progress_.setStepCount(static_cast<int>(terms.size()) * 2);
        // Compares the lowered texts alone. Equal ones keep the order of their chapters: "Cell" in
        // chapter 1, then "cell" and "atom" in chapter 2, give atom, Cell, cell.
        std::ranges::stable_sort(terms, {}, &std::pair<MString, MRefPtr<MNode>>::first);

        // Made after the terms are gathered, so that the loop over the root's children meets
        // chapter entries and not the glossary itself.
        const auto glossary = newSection(kGlossaryName, &root);
        for (const auto& [text, node] : terms) {
            glossary->appendChild(*node);
            progress_.step();
        }
    }

    MBook& guide_;
    Progress& progress_;
};

} // namespace

void buildStudyGuideIndex(MBook& guide, Progress& progress) {
    IndexBuilder{guide, progress}.build();
}

CBuildLumenpraxisIndex::CBuildLumenpraxisIndex(MBook& guide) : CCommand("Build Lumenpraxis Index"), guide_(&guide) {}

bool CBuildLumenpraxisIndex::doIt() {
    VBusyWin busy{"Creating Lumenpraxis Index."};
    buildStudyGuideIndex(*guide_, busy);
    return true;
}

} // namespace quillet
