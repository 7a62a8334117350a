/*
 * Turns a test's zip archive into its working database and back, and hands the base class a file
 * that could not be extracted for a reason other than size. Packing adds a summary made from the
 * exam in the store, so it fails when the store holds none.
 */
#include "model/documents/MExamDocument.h"

#include "model/sets/MExam.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "util/packing/UnpackLimit.h"
#include "util/packing/ZipArchive.h"

namespace quillet {

MRefPtr<MExam> MExamDocument::findExam() const {
    return getProblemSet().as<MExam>();
}

MRefPtr<MExam> MExamDocument::createExam() {
    const auto exam = dbNew<MExam>();
    adoptProblemSet(*exam, "ExamNode");
    return exam;
}

bool MExamDocument::unpack(const MString& source, const MString& destination) {
    ZipArchive archive{source};
    if (archive.extractCurrentToFile(destination)) return true;
    // Exceeding the limit is final; after another failure the base class still tries the file as
    // gzip or plain.
    if (archive.lastError() != kUnpackedTooLarge) return MDocument::unpack(source, destination);
    noteFailure(kUnpackedTooLarge);
    return false;
}

bool MExamDocument::pack(const MString& source, const MString& destination) {
    std::string summary;
    const bool summarised = succeeds([&] {
        if (const auto exam = findExam()) summary = writeTestSummaryXml(*exam).toUtf8();
    });
    // Without an exam the summary stays empty, and this returns before the archive at the
    // destination is begun.
    if (!summarised || summary.empty()) return false;

    const MString folder = getFileBaseName(destination);
    ZipArchive archive{destination};
    if (archive.addFile(source, makeFilePath(folder, quillet::getFileName(destination))) &&
        archive.addData(asBytes(summary), makeFilePath(folder, folder + ".xml")) && archive.close())
        return true;
    noteFailure(archive.lastError());
    archive.abandon();
    return false;
}

} // namespace quillet
