#pragma once

#include "export/QuestionWriter.h"
#include "export/markup/VrsReferences.h"

#include <memory>

namespace quillet {

/// Writes questions for the on-line systems that regenerate them: DVML items, a file for each question or matching
/// run, or the VRS markup document "testbank.vrsml", where every question carries its variables and criteria, its text
/// as XHTML with MathML and references into the document's lists of instructions and descriptor values, all in an IMS
/// content package. Items and group frames come from the "dvml_" and "vrsml_" export scripts.
class VrsMarkupWriter final : public QuestionWriter {
public:
    /// Variant 1 writes DVML, 2 the VRS markup.
    explicit VrsMarkupWriter(int variant) : markup_(variant == 2) {}
    ~VrsMarkupWriter() override;

    void beginPackage(CExportCommand& command, const MString& name, MNode& root) override;
    void endPackage(CExportCommand& command) override;
    void beginDocument(CExportCommand& command, LineFile& document) override;
    void endDocument(CExportCommand& command, LineFile& document) override;

    void beginPage(CExportCommand& command, MNode& node, const MString& pageName) override;
    void addPageEntry(CExportCommand& command, const MString& entry) override;
    void endPage(CExportCommand& command) override;

    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return true; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;

    [[nodiscard]] const VrsReferences& references() const { return references_; }

private:
    [[nodiscard]] MString prefix() const { return markup_ ? "vrsml_" : "dvml_"; }
    void writeDvmlDescriptors(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group);
    void writeMetadataFields(LineFile& file, const MRefArray<MNode>& group, const MString& kind);

    /// The list file of an outline level, and the script whose rest closes it.
    struct Page {
        std::unique_ptr<LineFile> list;
        MString script;
    };

    bool markup_;
    VrsReferences references_;
    std::vector<Page> pages_;
    std::unique_ptr<LineFile> manifest_;
    std::vector<MString> media_;
};

/// Lets the export commands write DVML and VRS markup.
void registerVrsMarkupWriter();

} // namespace quillet
