/*
 * Sets a selection of a testbank as book pages, or writes it to an RTF file. Both ways apply the
 * search filter to a `LayoutHost` and then build a `CameraCopyContext`, which decides what a
 * question shows and which number it bears. Paper output makes a new layout for each part; RTF
 * output walks one flat list of nodes, first for the questions and then for the key, remembering
 * the letters of grouped matches in between. The options are held by reference, so they must
 * outlive the context and the writer.
 */
#include "commands/printing/CameraCopy.h"

#include "export/document/QuestionDocument.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "render/pages/BookLayout.h"
#include "render/pages/BookSelectionPrintContext.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "translate/ExportContext.h"

#include <map>

namespace quillet {
namespace {

using Options = CameraCopyOptions;

// Loading and storing both walk these rows, so a preference added here is handled in both
// directions.
constexpr std::pair<Pref, int Options::*> kNumbers[] = {
    {Pref::CameraFirstPage, &Options::firstPage},
    {Pref::CameraFirstQuestion, &Options::firstQuestion},
    {Pref::CameraTroughing, &Options::troughing},
};

constexpr std::pair<Pref, bool Options::*> kSwitches[] = {
    {Pref::CameraConsecutiveNumbers, &Options::consecutiveNumbers},
    {Pref::CameraTitles, &Options::titles},
    {Pref::CameraHeaders, &Options::chapterHeader},
    {Pref::CameraGroupMatching, &Options::groupMatching},
    {Pref::CameraEvenPages, &Options::endsOnEvenPage},
    {Pref::RtfFormatting, &Options::rtfLayout},
    {Pref::RtfPinnedAnswers, &Options::rtfMarkPinned},
    {Pref::RtfGrouping, &Options::rtfGroupMatching},
    {Pref::RtfHighResolution, &Options::rtfFullResolution},
    {Pref::RtfHideExplanations, &Options::rtfHideExplanations},
    {Pref::RtfAlternates, &Options::rtfAlternates},
};

enum class Medium { Paper, Rtf };

/// Appends the node and everything under it that is printed, in outline order.
void collectPrinted(MNode& node, const LayoutHost& host, MRefArray<MNode>& printed) {
    // The filter is asked only about nodes with content, so a title stays in the list even when
    // all the questions below it are filtered out.
    if (node.holdsContent()) {
        if (!host.questionFilter || host.questionFilter(node)) printed.append(&node);
        return;
    }
    printed.append(&node);
    for (const auto& child : node.getChildren()) collectPrinted(*child, host, printed);
}

MRefArray<MNode> printedNodes(const NodeList& selection, const LayoutHost& host) {
    MRefArray<MNode> printed;
    for (const auto& node : selection.items()) collectPrinted(*node, host, printed);
    return printed;
}

class CameraCopyContext final : public BookSelectionPrintContext {
public:
    CameraCopyContext(MBook& book, const LayoutHost& host, const NodeList& selection, const Options& options,
                      Medium medium)
        : BookSelectionPrintContext(BookDisplayContext{book}, selection), options_(options),
          forRtf_(medium == Medium::Rtf) {
        if (!options.consecutiveNumbers) return;
        // Only nodes with content use up a number: from 5, a title followed by three questions
        // gives them 5, 6 and 7, and the title falls back to the text of the base class.
        int number = options.firstQuestion;
        for (const auto& node : printedNodes(selection, host))
            if (node->holdsContent()) numbers_[node->getID()] = number++;
    }

    /// Shows bimodal questions in their other form, without repeating what comes before them.
    bool showsAlternate = false;

    bool getBimodalMode() const override { return !showsAlternate; }
    bool showHeader() const override { return !showsAlternate; }
    bool showEmptyFields() const override { return options_.emptyDescriptors; }
    bool groupMatchingQuestions() const override {
        return forRtf_ ? options_.rtfGroupMatching : options_.groupMatching;
    }
    bool markPinnedChoices(const MNode&) const override { return forRtf_ && options_.rtfMarkPinned; }

    MString getNumberText(const MNode& node) const override {
        const auto number = numbers_.find(node.getID());
        return number == numbers_.end() ? BookSelectionPrintContext::getNumberText(node) : MString{number->second};
    }

    MString getPartCodes(const MNode* node) const override {
        MString codes = BookSelectionPrintContext::getPartCodes(node);
        if (forRtf_ && options_.rtfHideExplanations) codes.replace(MString{PartCode::Explanation}, "");
        return codes;
    }

private:
    const Options& options_;
    bool forRtf_;
    std::map<ObjectID, int> numbers_;
};

class CameraCopyLayout final : public BookLayout {
public:
    CameraCopyLayout(LayoutHost& host, ItemDisplayContext& context, bool endsOnEvenPage)
        : BookLayout(host, &context), endsOnEvenPage_(endsOnEvenPage) {}

private:
    void buildPages(Progress& progress) override {
        BookLayout::buildPages(progress);
        const PrintPage* last = getPage(getPageCount());
        // Compares the parity of the last page with the one wanted. A part ending on page 5 gets a
        // blank page 6 when `endsOnEvenPage_` is set; with it clear, one ending on page 6 gets a
        // blank page 7.
        if (last && (last->getPageNumber() % 2 == 0) != endsOnEvenPage_) addPage();
    }

    bool endsOnEvenPage_;
};

class CameraCopyWriter {
public:
    CameraCopyWriter(LayoutHost& host, CameraCopyContext& context, const NodeList& selection, const Options& options)
        : context_(context), options_(options), nodes_(printedNodes(selection, host)), blankPage_(host, &context),
          document_(host, options.rtfLayout, LineEnding::CrLf) {
        // The empty selection is there to give a first page, which `writeFrom` dereferences for
        // each matching group.
        blankPage_.paginateSelection(1, {});
    }

    bool write(const MString& path) {
        Progress& progress = currentProgress();
        // One step for each node in each pass: 40 nodes with both parts make 80.
        progress.setStepCount(nodes_.count() * (hasQuestions(options_.parts) + hasAnswerKey(options_.parts)));
        // The index moves in the inner loop, by as many nodes as `writeFrom` wrote. That is at
        // least 1, which is what ends the loop. A group of four matches makes four steps but gets
        // a single workspace, from its first question.
        for (int index = 0; hasQuestions(options_.parts) && index < nodes_.count() && !progress.isCancelled();) {
            const MNode& first = *nodes_[index];
            for (int taken = writeFrom(index); taken > 0; --taken, ++index) progress.step();
            if (first.holdsContent()) document_.addWorkspace(first);
        }
        if (options_.parts == BookParts::Both) document_.beginPart();
        for (int index = 0; hasAnswerKey(options_.parts) && index < nodes_.count() && !progress.isCancelled();
             ++index) {
            writeNode(*nodes_[index], DisplayCode::AnswerKey);
            progress.step();
        }
        return !progress.isCancelled() && document_.save(path);
    }

private:
    /// Answers how many nodes it wrote.
    int writeFrom(int first) {
        const MRefArray<MNode> group = matchingGroupFrom(first);
        if (group.isEmpty()) {
            writeNode(*nodes_[first], DisplayCode::Printed);
            return 1;
        }
        // The shuffle has to come before the group is written, because the letters returned belong
        // to the answers as then ordered. They are kept by node for the key pass; when only the
        // key is written there are none, and matching questions take the ordinary path.
        for (const auto& node : group) node->getQuestion()->shuffleMatchingAnswers();
        const std::vector<MString> letters = document_.addMatchingGroup(group, *blankPage_.getPage(1));
        for (int index = 0; index < group.count(); ++index) letters_[group[index].get()] = letters[index];
        return group.count();
    }

    // Collects the unbroken run of matching questions that share the instruction of the node at
    // `first`; the first node that differs ends it. An empty result, as when grouping is off,
    // tells `writeFrom` to write the one node by itself.
    MRefArray<MNode> matchingGroupFrom(int first) const {
        MRefArray<MNode> group;
        const auto leader = nodes_[first]->getQuestion();
        for (int index = first; context_.groupMatchingQuestions() && index < nodes_.count(); ++index) {
            const auto question = nodes_[index]->getQuestion();
            if (!sameInstruction(leader.get(), question.get()) || question->getType() != QuestionType::Matching) break;
            group.append(nodes_[index]);
        }
        return group;
    }

    void writeNode(MNode& node, ItemFlags code) {
        const auto question = node.getQuestion();
        if (!question) {
            if (options_.titles) document_.addQuestion(node, context_, DisplayCode::Printed);
        } else if (const auto letter = letters_.find(&node); letter != letters_.end()) {
            document_.addMatchingKey(node, context_, letter->second);
        } else {
            document_.addQuestion(node, context_, code);
            // The second call repeats the question with the context switched to its other form and
            // its header hidden. The switch must go back afterwards, as the context is shared with
            // the questions that follow.
            context_.showsAlternate = options_.rtfAlternates && question->getType() == QuestionType::Bimodal;
            if (context_.showsAlternate) document_.addQuestion(node, context_, code);
            context_.showsAlternate = false;
        }
    }

    CameraCopyContext& context_;
    const Options& options_;
    const MRefArray<MNode> nodes_;
    BookLayout blankPage_; ///< Lends matching groups its width and context.
    RtfDocument document_;
    std::map<const MNode*, MString> letters_; ///< Of the matches, as they were written.
};

} // namespace

CameraCopyOptions CameraCopyOptions::fromPreferences() {
    Options options;
    for (const auto& [preference, field] : kNumbers) options.*field = getPreference(preference);
    for (const auto& [preference, field] : kSwitches) options.*field = isPreferenceOn(preference);
    options.emptyDescriptors = !isPreferenceOn(Pref::CameraOmitEmptyDescriptors);
    // Parts start as `Both`, and each preference that is off removes one. With both off the second
    // line wins and the questions are printed.
    if (!isPreferenceOn(Pref::CameraQuestions)) options.parts = BookParts::AnswerKey;
    if (!isPreferenceOn(Pref::CameraAnswerKey)) options.parts = BookParts::Questions;
    return options;
}

void CameraCopyOptions::storeInPreferences() const {
    for (const auto& [preference, field] : kNumbers) setPreference(preference, this->*field);
    for (const auto& [preference, field] : kSwitches) setPreference(preference, this->*field);
    setPreference(Pref::CameraOmitEmptyDescriptors, !emptyDescriptors);
    setPreference(Pref::CameraQuestions, hasQuestions(parts));
    setPreference(Pref::CameraAnswerKey, hasAnswerKey(parts));
}

bool printCameraCopy(MBook& book, const NodeList& selection, const CameraCopyOptions& options, PrintRun& run) {
    LayoutHost host{book};
    // Has to precede the context, whose constructor numbers the questions that the filter lets
    // through; otherwise hidden questions would use up numbers.
    applySearchFilter(host);
    host.gutterWidth = options.troughing;
    CameraCopyContext context{book, host, selection, options, Medium::Paper};

    // Carries the page number from the questions to the key. From page 11, questions filling 11 to
    // 15 with a blank 16 make the key start on 17.
    int nextPage = options.firstPage;
    return forEachBookPart(options.parts, BookStyle::Questions, [&](BookStyle style) {
        CameraCopyLayout layout{host, context, options.endsOnEvenPage};
        layout.setOptions(style, options.chapterHeader, options.titles);
        layout.setPrintMode(true);
        layout.paginateSelection(nextPage, selection, currentProgress());
        nextPage += layout.getPageCount();
        return run.print(layout);
    });
}

bool writeCameraCopyRtf(MBook& book, const NodeList& selection, const CameraCopyOptions& options, const MString& path) {
    // The scope lives to the end of the function, so its graphics setting is in place during the
    // whole write.
    const ExportScope scope;
    scope->options.smallRtfGraphics = !options.rtfFullResolution;
    LayoutHost host{book};
    applySearchFilter(host);
    CameraCopyContext context{book, host, selection, options, Medium::Rtf};
    return CameraCopyWriter{host, context, selection, options}.write(path);
}

} // namespace quillet
