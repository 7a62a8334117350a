/*
 * Keeps one small test document for a group of questions and fills it with copies whose variables
 * are drawn again. `open` settles the folder once; after that, `copiesOf` closes the document
 * before it, opens or creates the one for its group, and compares a stamp to decide whether the
 * stored copies still serve. The nodes it returns live in the document that `document_` holds, so
 * a caller must be done with them before the next `copiesOf` or `release`.
 */
#include "export/testbank/QuestionCopies.h"

#include "export/testbank/ExportNaming.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

constexpr const char16_t* kCacheKey = u"cachedir=";

constexpr StyleRole kCopiedStyles[] = {StyleRole::AnswerEdit, StyleRole::Style2107,    StyleRole::InstructionEdit,
                                       StyleRole::Style2108,  StyleRole::QuestionEdit, StyleRole::QuestionHeader,
                                       StyleRole::Answer,     StyleRole::Explanation};

/// Changes whenever any question of the group changes, or the group itself does.
MString stampOf(const MRefArray<MNode>& group) {
    // Questions labelled 12 and 13 give "12=d1;13=d2;", so adding, dropping or reordering
    // questions changes the stamp too.
    MString stamp;
    for (const auto& node : group)
        if (const auto question = node->getQuestion())
            stamp += MString::concat(node->getIDLabel(), "=", question->getModificationDate(), ";");
    return stamp;
}

} // namespace

QuestionCopies::QuestionCopies(MBook& book, int copies, MString folder, MString fieldLetters)
    : book_(book), copies_(copies), folder_(std::move(folder)), fieldLetters_(std::move(fieldLetters)) {}

QuestionCopies::~QuestionCopies() {
    release();
}

std::unique_ptr<QuestionCopies> QuestionCopies::open(MBook& book, int copies, const MString& cacheSetting,
                                                     const MString& fieldLetters) {
    const int key = cacheSetting.find(kCacheKey);
    if (key < 0) {
        if (!confirmAlert("Warning no cache directory specified. Multiple exports will produce unique iterations. "
                          "Continue?"))
            return nullptr;
        return std::make_unique<QuestionCopies>(book, copies, MString{}, fieldLetters);
    }
    // All that follows the key is taken as a prefix and joined without a separator: "cachedir=/c/"
    // with the title "Bio" and 3 copies gives "/c/Bio-3".
    MString value = cacheSetting.substring(key + MString{kCacheKey}.length());
    value = MString::concat(value, safeComponent(book.getTitle()), "-", MString{copies});
    if (!fileExists(value)) {
        if (!confirmAlert("The specified cache directory \"%s\" does not exist. Create?", value)) return nullptr;
        if (!createDirectoryPath(value) || !fileExists(value)) {
            report_error_alert("Couldn't create cache directory.");
            return nullptr;
        }
    }
    return std::make_unique<QuestionCopies>(book, copies, value, fieldLetters);
}

MString QuestionCopies::pathFor(const MNode& first) const {
    if (folder_.isEmpty()) return getTempFolderPath("TEMP.TST");
    return makeFilePath(folder_, safeComponent(first.getIDLabel()) + ".tst");
}

MRefArray<MNode> QuestionCopies::copiesOf(const MRefArray<MNode>& group) {
    release();
    const MString path = pathFor(*group.first());
    // Without a cache all groups use the same temporary path, so a file left there would be opened
    // as if it belonged to this group.
    if (folder_.isEmpty()) os::removeFile(toSystemPath(path));
    document_ = makeRef<MExamDocument>(path);
    const bool existed = fileExists(path);
    if (existed && document_->openWorkingCopy() && document_->openStore(true)) exam_ = document_->findExam();
    // Reached for a new file, and for one that did not open or held no exam.
    if (!exam_) {
        document_ = makeRef<MExamDocument>(path);
        if (!document_->createFile() || !document_->openStore(true)) {
            // The caller then gets its own questions back and exports them once, without copies.
            document_ = nullptr;
            return group;
        }
        exam_ = document_->createExam();
    }
    // Letters and styles are set again on a cached test as well, since the stamp does not cover
    // them.
    exam_->setOptionLetters(fieldLetters_);
    for (const StyleRole role : kCopiedStyles) exam_->setStyle(role, book_.getStyle(role));

    const MString stamp = stampOf(group);
    const auto top = exam_->getTopNode();
    if (exam_->getExportStamp() != stamp) {
        while (top->getChildCount() > 0) top->removeChildAt(top->getChildCount());
        for (const auto& source : group) {
            const auto question = source->getQuestion();
            // With 3 copies, a question with variables and one without give 3 + 1 nodes.
            const int count = question && question->getVariables() ? copies_ : 1;
            for (int copy = 0; copy < count; ++copy) {
                const auto node = exam_->newOutlineNode();
                top->appendChild(*node);
                node->copyContentFrom(*source);
                node->setIDLabel(source->getIDLabel());
                if (count > 1)
                    if (const auto copied = node->getQuestion()) regenerateQuestion(*copied, nullptr, true);
            }
        }
        exam_->setExportStamp(stamp);
    }
    if (!folder_.isEmpty()) existed ? document_->save() : document_->saveAs(path, true);
    return top->getChildren();
}

void QuestionCopies::release() {
    // Lets `copiesOf` and the destructor call this whether or not a document is open.
    if (!document_) return;
    exam_ = nullptr;
    std::exchange(document_, nullptr)->close();
}

} // namespace quillet
