#pragma once

#include "util/MRefArray.h"
#include "util/MString.h"

#include <memory>

namespace quillet {

class MBook;
class MExam;
class MExamDocument;

/// Regenerated copies of the questions of a testbank export, made in a test of their own for each group of questions.
///
/// With a cache folder the test of a group stays in it between exports, so that exporting the same questions again
/// repeats their values; it is renewed when any question of the group changed. Without one, every export draws anew.
/// A question without variables is not copied: it appears once.
class QuestionCopies {
public:
    /// Settles the cache folder that the "cachedir=" line names, followed by the testbank's title, "-" and the number
    /// of copies, asking before it creates it or goes on without one. Null when the user refused or it could not be
    /// made.
    static std::unique_ptr<QuestionCopies> open(MBook& book, int copies, const MString& cacheSetting,
                                                const MString& fieldLetters);
    ~QuestionCopies();

    /// The folder of the cached tests; empty without a cache.
    const MString& folder() const { return folder_; }
    /// The copies of the group's questions, in order. They live until `release`.
    MRefArray<MNode> copiesOf(const MRefArray<MNode>& group);
    /// Saves and closes the test of the last group.
    void release();

    QuestionCopies(MBook& book, int copies, MString folder, MString fieldLetters);

private:
    MString pathFor(const MNode& first) const;

    MBook& book_;
    int copies_;
    MString folder_;
    MString fieldLetters_;
    MRefPtr<MExamDocument> document_;
    MRefPtr<MExam> exam_;
};

} // namespace quillet
