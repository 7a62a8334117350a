#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MExam;

/// A test. Its file is a zip archive of the database and a summary, so it is edited through a working copy; only a
/// test that was never saved is a bare database. docs/documents.md describes the archive.
class MExamDocument final : public MDocument {
public:
    explicit MExamDocument(const MString& path) : MDocument(path) {}

    /// Null when the store holds none.
    MRefPtr<MExam> findExam() const;
    /// The top objects of a new test, in a store that is open and empty.
    MRefPtr<MExam> createExam();

private:
    bool unpack(const MString& source, const MString& destination) override;
    bool pack(const MString& source, const MString& destination) override;
};

/// The XML summary of the test's questions. It is written for other programs; Quillet never reads it.
MString writeTestSummaryXml(const MExam& exam);

} // namespace quillet
