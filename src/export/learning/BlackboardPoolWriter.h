#pragma once

#include "export/QuestionWriter.h"

#include <vector>

namespace quillet {

/// Writes Blackboard pools and assessments: a pool file holds its head, the list of its questions and one XML item
/// for each, and the package's "imsmanifest.xml" lists every pool with the pictures its questions show. A matching
/// run becomes one matching item, and the questions after it keep the numbers of the printed test.
class BlackboardPoolWriter final : public QuestionWriter {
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
    /// Lists the item in the pool's question list and keeps the pictures it names.
    void listItem(CExportCommand& command, LineFile& file, int firstLine, const MString& type, int points);

    std::unique_ptr<LineFile> manifest_;
    std::vector<MString> media_;
};

/// The text that stands in the place of a question that the target cannot hold.
inline constexpr const char* kPlaceholderText =
    "<TEXT>ALERT....THIS QUESTION COULD NOT BE FORMATTED FOR ON-LINE DISPLAY. THIS TEXT WAS INSERTED TO MAINTAIN "
    "NUMBER SEQUENCING WITH THE PRINTED TEST ITEM FILE. DO NOT USE THIS QUESTION WHEN CREATING AN ASSESSMENT.</TEXT>";

} // namespace quillet
