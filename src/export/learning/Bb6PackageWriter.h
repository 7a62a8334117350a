#pragma once

#include "export/QuestionWriter.h"

#include <vector>

namespace quillet {

/// Writes Blackboard 6 packages: each pool or test is a file of items that the "BB6_" script of each question's type
/// writes between the "bb6_pool_header" and "bb6_pool_footer" scripts; "imsmanifest.xml" lists every pool with the
/// pictures its questions show, and the package files ".bb-package-info" and ".bb-package-sig" come from their
/// scripts too. A matching run becomes one matching item, and the questions after it keep the numbers of the printed
/// test.
class Bb6PackageWriter final : public QuestionWriter {
public:
    void beginPackage(CExportCommand& command, const MString& name, MNode& root) override;
    void endPackage(CExportCommand& command) override;
    void addManifestEntry(CExportCommand& command, const MString& name, const MString& title) override;
    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void endFile(CExportCommand& command, LineFile& file) override;

    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return true; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;

private:
    MString root_; ///< The package's own folder.
    std::unique_ptr<LineFile> manifest_;
    std::vector<MString> media_; ///< Of the pool being written.
};

/// Lets the export commands write Blackboard: the pool and assessment files of version 5, the packages of version 6.
void registerBlackboardWriters();

} // namespace quillet
