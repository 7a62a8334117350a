#pragma once

#include "export/QuestionWriter.h"

namespace quillet {

/// Writes questions in the question text of WebCT 3.x and 4.x: each a block of colon keyword lines (":TYPE:",
/// ":TITLE:", ":QUESTION:", ":ANSWER1:" ...) framed by comment lines that carry its number. A matching run is one
/// block followed by placeholder blocks, so that the numbers stay those of the printed test.
class WebctTextWriter final : public QuestionWriter {
public:
    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return true; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;
};

/// Pads every run of digits with zeros: to two digits when more follows, to three at the end ("Ch1 Q5" becomes
/// "Ch01 Q005").
[[nodiscard]] MString padWebctNumbers(const MString& text);

void registerWebctTextWriter();

} // namespace quillet
