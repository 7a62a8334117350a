#pragma once

#include "export/QuestionWriter.h"

namespace quillet {

/// Writes IMS QTI items with the WebCT extensions, one file for each item, into a content package: the package
/// manifest lists a question manifest for each item, which lists the item and a file manifest for each picture it
/// shows. Items, manifests and schemas all come from the "wct_" export scripts.
class QtiPackageWriter final : public QuestionWriter {
public:
    void beginPackage(CExportCommand& command, const MString& name, MNode& root) override;
    void endPackage(CExportCommand& command) override;
    void addManifestEntry(CExportCommand& command, const MString& name, const MString& title) override;
    /// A file that a testbank export opens for an item: listed with its pictures in a question manifest when it ends.
    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void endFile(CExportCommand& command, LineFile& file) override;

    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return true; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;

private:
    /// After an item: its question manifest, with the file manifests of the pictures the item names.
    void writeQuestionManifest(const LineFile& item);
    /// After an item: its question manifest, unless the file that holds it lists it when it ends.
    void finishItem(LineFile& file);

    MString root_; ///< The package's own folder.
    std::unique_ptr<LineFile> manifest_;
    MString pool_;            ///< The item being written, as the package manifest names it.
    bool sharedFile_ = false; ///< Between `beginFile` and `endFile`.
};

/// Lets the export commands write QTI packages.
void registerQtiPackageWriter();

} // namespace quillet
