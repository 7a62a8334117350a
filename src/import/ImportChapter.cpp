#include "import/ImportChapter.h"

#include "model/documents/MDocument.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"

namespace quillet {
namespace {

/// What has not been committed cannot leave the cache: it is saved every so many questions, and before it fills half
/// the cache. After a save, the cache is brought back to what it held before the import, or to a quarter if that is
/// less. The nodes of the indexes by key stay while they take no more than that quarter, so that the next questions'
/// additions to those indexes do not read them from the file again.
constexpr int kQuestionsPerSave = 100;
constexpr std::size_t kCacheShareBeforeSave = 2;
constexpr std::size_t kCacheShareAfterSave = 4;

int sectionLevelsOf(const MBook& book) {
    const int depth = book.getOutlineDepth();
    return std::max((depth > 0 ? depth : book.getLevelCount()) - 1, 0);
}

} // namespace

ImportChapter::ImportChapter(ImportTarget target, MString name)
    : target_(std::move(target)), name_(std::move(name)), sectionLevels_(sectionLevelsOf(*target_.book)),
      cachedBefore_(DbCache::bytesInUse()) {}

ImportChapter::~ImportChapter() = default;

MString ImportChapter::sectionNameOf(QuestionType type) {
    switch (type) {
    case QuestionType::MultipleChoice: return "Multiple Choice Questions";
    case QuestionType::Essay: return "Essay Questions";
    case QuestionType::Matching: return "Matching Questions";
    case QuestionType::TrueFalse: return "True/False Questions";
    case QuestionType::Bimodal: return "Bimodal Questions";
    case QuestionType::Vocabulary: return "Vocabulary Questions";
    default: return "Short Answer Questions";
    }
}

MRefPtr<MNode> ImportChapter::addSection(MNode& parent, const MString& name) const {
    const auto section = target_.book->newSectionNode();
    section->setName(name);
    parent.appendChild(*section);
    return section;
}

void ImportChapter::makeChapter() {
    const auto top = target_.book->getTopNode();
    innermost_ = top;
    if (sectionLevels_ == 0) return;

    innermost_ = target_.book->newSectionNode();
    innermost_->setName(name_);
    if (const auto neighbour = target_.anchor ? target_.anchor->getChapterNode() : nullptr)
        top->insertChildAt(*innermost_, target_.before ? InsertPlace::Before : InsertPlace::After, neighbour.get());
    else
        top->appendChild(*innermost_);
    result_.inserted.add(innermost_);
    for (int level = 2; level < sectionLevels_; ++level) innermost_ = addSection(*innermost_, "Imported Section");
}

MNode& ImportChapter::sectionFor(QuestionType type) {
    if (!innermost_) makeChapter();
    if (sectionLevels_ < 2) return *innermost_;
    MRefPtr<MNode>& section = typeSections_[type];
    if (!section) section = addSection(*innermost_, sectionNameOf(type));
    return *section;
}

bool ImportChapter::place(MQuestion& question) {
    const auto node = target_.book->newOutlineNode();
    node->setContent(&question);
    sectionFor(question.getType()).appendChild(*node);
    if (sectionLevels_ == 0) result_.inserted.add(node);
    question.closeTextDocuments();
    // The next save writes the other texts, feedback among them, in the order that files have always had; after it
    // they go too, so that memory holds no more than the questions since the last save.
    for (const auto& text : question.getAllTexts())
        if (text->hasDocument()) stillLoaded_.push_back(text);
    return count();
}

bool ImportChapter::noteModified(MRefPtr<MNode> node) {
    result_.modified.add(std::move(node));
    return count();
}

bool ImportChapter::count() {
    const std::size_t limit = dbStoreSettings().cacheLimit;
    if (++result_.questions % kQuestionsPerSave != 0 && DbCache::bytesInUse() <= limit / kCacheShareBeforeSave)
        return !saveFailed_;
    saveFailed_ = !save();
    // What was committed leaves now: however long the file, the import holds no more than the questions since the
    // last save and the nodes that their additions go through, and each question costs the same.
    const std::size_t floor = std::min(cachedBefore_, limit / kCacheShareAfterSave);
    if (!saveFailed_ && DbCache::bytesInUse() > floor) {
        target_.book->getStore()->purgeObjects(floor);
        if (DbCache::bytesInUse() > limit / kCacheShareAfterSave) CDbStore::purgeCache(DbCache::bytesInUse() - floor);
    }
    return !saveFailed_;
}

bool ImportChapter::save() {
    if (!target_.book->getDocument()->saveChanges()) return false;
    for (const auto& text : stillLoaded_) text->closeDocument();
    stillLoaded_.clear();
    return true;
}

ImportResult ImportChapter::finish(const MString& message) {
    result_.message = message;
    if (result_.questions > 0 && (saveFailed_ || !save()))
        result_.message = MString::concat("There was a problem saving the testbank. The import ended after ",
                                          countOfQuestions(result_.questions), ".");
    return std::move(result_);
}

MString countOfQuestions(int count) {
    return MString{count} + (count == 1 ? " question" : " questions");
}

} // namespace quillet
