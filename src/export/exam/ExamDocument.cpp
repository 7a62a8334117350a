#include "export/exam/ExamDocument.h"

#include "export/document/QuestionDocument.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"

#include <map>

namespace quillet {
namespace {

constexpr int kKeyHeadingSize = 12;

class ExamWriter {
public:
    ExamWriter(LayoutHost& host, QuestionDocument& document, Progress& progress,
               const std::function<void(MNode&)>& beforeNode)
        : host_(host), document_(document), progress_(progress), beforeNode_(beforeNode), pages_(host),
          nodes_(host.getProblemSet().getTopNode()->getChildren()) {}

    bool write(bool withKey) {
        pages_.setPartFlags(ExamPart::Test);
        pages_.setPrintMode(true);
        pages_.paginate();
        if (!pages_.isComplete()) return false;

        progress_.setStepCount(nodes_.count());
        document_.addPageHeader(host_.getAdornmentText(AdornmentPlace::FirstPageHeader));
        for (int index = 0; index < nodes_.count() && !progress_.isCancelled();)
            for (int taken = writeFrom(index); taken > 0; --taken, ++index) progress_.step();
        if (withKey) writeKey();
        return !progress_.isCancelled();
    }

private:
    /// Answers how many nodes it wrote.
    int writeFrom(int first) {
        MNode& node = *nodes_[first];
        if (beforeNode_) beforeNode_(node);
        const MRefArray<MNode> group = matchingGroupFrom(first);
        const bool goesOnWithASet = !group.isEmpty() && continuesASet(first);
        if (first > 0 && (node.hasPageBreak() || goesOnWithASet)) document_.addPageBreak();
        if (group.isEmpty()) {
            document_.addQuestion(node, host_.getDisplayContext(), DisplayCode::Printed);
        } else {
            const std::vector<MString> letters = document_.addMatchingGroup(group, *pages_.getPage(1));
            for (int index = 0; index < group.count(); ++index) letters_[group[index].get()] = letters[index];
        }
        document_.addWorkspace(node);
        return std::max(group.count(), 1);
    }

    /// The questions that are written as one block with the question at `first`. A set that paper continues on the
    /// next page, where it letters its choices anew, begins a page there too; a format without pages keeps it one
    /// set, so that no two of its choices have one letter.
    MRefArray<MNode> matchingGroupFrom(int first) {
        MRefArray<MNode> group;
        const MatchingGroupBlock* block = pages_.findMatchingBlock(*nodes_[first]);
        if (!block) return group;
        const auto inBlock = [&](int index) { return pages_.findMatchingBlock(*nodes_[index]) == block; };
        const int end = first + matchingRunLength(nodes_, first);
        for (int index = first; index < end && (!document_.hasPages() || inBlock(index)); ++index)
            group.append(nodes_[index]);
        return group;
    }

    /// Whether the question at `first` goes on with a set that a block before it began.
    bool continuesASet(int first) {
        if (first < setEnd_) return true;
        setEnd_ = pages_.findMatchingBlock(*nodes_[first]) ? first + matchingRunLength(nodes_, first) : 0;
        return false;
    }

    void writeKey() {
        document_.beginPart();
        // As on paper, the key says what it is and of which test.
        const MFont heading{kDefaultFontName, kKeyHeadingSize};
        document_.addLine("Answer Key", heading);
        document_.addLine("Testname: " + host_.getProblemSet().getTitle().uppered(), heading);
        for (const auto& node : nodes_) {
            if (progress_.isCancelled()) return;
            if (beforeNode_) beforeNode_(*node);
            if (const auto letter = letters_.find(node.get()); letter != letters_.end())
                document_.addMatchingKey(*node, host_.getDisplayContext(), letter->second);
            else if (node->getQuestion())
                document_.addQuestion(*node, host_.getDisplayContext(), DisplayCode::AnswerKey);
        }
    }

    LayoutHost& host_;
    QuestionDocument& document_;
    Progress& progress_;
    const std::function<void(MNode&)>& beforeNode_;
    ExamLayout pages_;
    const MRefArray<MNode> nodes_;
    std::map<const MNode*, MString> letters_; ///< Of the matches, as they were written.
    int setEnd_ = 0;                          ///< Past the set that was begun last.
};

} // namespace

bool writeExamDocument(LayoutHost& host, QuestionDocument& document, Progress& progress,
                       const std::function<void(MNode&)>& beforeNode) {
    const bool withKey = dynamic_cast<MExam&>(host.getProblemSet()).getAnswerKeyOptions().answerKeyOn;
    return ExamWriter{host, document, progress, beforeNode}.write(withKey);
}

} // namespace quillet
