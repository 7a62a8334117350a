#pragma once

#include "model/base/Progress.h"
#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MBook;

/// Gives a study guide its index anew, as its second outline: "Book Top Node", under it for each chapter a section of
/// the chapter's name with "Multiple Choice Questions", "Short Answer Questions", "True/False Questions" and
/// "Vocabulary Questions", which list the chapter's questions of those types, and last "GLOSSARY", which lists every
/// vocabulary question sorted by its text, case ignored. The index lists the testbank's own question nodes, which
/// stay where they are; the old index goes. Saves the study guide.
void buildStudyGuideIndex(MBook& guide, Progress& progress = noProgress());

/// What closing a changed study guide runs once its options are chosen.
class CBuildLumenpraxisIndex final : public CCommand {
public:
    explicit CBuildLumenpraxisIndex(MBook& guide);

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 10240; }

    MRefPtr<MBook> guide_;
};

} // namespace quillet
