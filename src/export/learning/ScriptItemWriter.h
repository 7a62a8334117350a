#pragma once

#include "export/QuestionWriter.h"

namespace quillet {

/// Writes each question through the item script of its type for the format, such as "html_multiplechoice" or
/// "tressal_TrueFalse"; a web page gets the head and tail scripts of the page, and a matching run is one group in
/// it. A Tressal file has no groups: each question of a matching run is an item of its own.
class ScriptItemWriter final : public QuestionWriter {
public:
    explicit ScriptItemWriter(ExportFormat format) : format_(format) {}

    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void endFile(CExportCommand& command, LineFile& file) override;
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return format_ == ExportFormat::Html; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;

private:
    ExportFormat format_;
};

/// Lets the export commands write web pages and Tressal items.
void registerScriptItemWriters();

} // namespace quillet
