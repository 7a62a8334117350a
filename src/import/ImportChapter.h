#pragma once

#include "model/outline/MNode.h"
#include "model/question/QuestionType.h"

#include <map>
#include <vector>

namespace quillet {

class MBook;
class MFormattedText;

/// Where imported questions go: after the chapter of `anchor` or before it, and without one at the testbank's end.
struct ImportTarget {
    MRefPtr<MBook> book;
    MRefPtr<MNode> anchor{};
    bool before = false;
};

/// What a reader did with a file.
struct ImportResult {
    int questions = 0; ///< Added or changed.
    NodeList inserted{}, modified{};
    MString message{}; ///< What the user must be told, if anything.
};

/// The chapter that one import fills. It is made with its first question, is as deep as the testbank's other chapters,
/// and has a section for each type of question.
class ImportChapter {
public:
    ImportChapter(ImportTarget target, MString name);
    ~ImportChapter();

    /// Files a stored question, saving from time to time. False when that failed: the import must then stop.
    bool place(MQuestion& question);
    /// The same for a question that was changed where it stands.
    bool noteModified(MRefPtr<MNode> node);
    /// Saves, and adds a failure to do so to `message`.
    ImportResult finish(const MString& message);

    static MString sectionNameOf(QuestionType type);

private:
    void makeChapter();
    MRefPtr<MNode> addSection(MNode& parent, const MString& name) const;
    MNode& sectionFor(QuestionType type);
    bool count();
    /// Saves the testbank, then unloads the texts that waited for the save.
    bool save();

    ImportTarget target_;
    MString name_;
    int sectionLevels_;
    MRefPtr<MNode> innermost_; ///< The parent of the type sections.
    std::map<QuestionType, MRefPtr<MNode>> typeSections_;
    ImportResult result_;
    bool saveFailed_ = false;
    std::size_t cachedBefore_; ///< The bytes in the cache when the import began.
    /// Texts of placed questions that the next save writes: all but their question and answer texts.
    std::vector<MRefPtr<MFormattedText>> stillLoaded_;
};

/// "1 question", "2 questions".
MString countOfQuestions(int count);

} // namespace quillet
