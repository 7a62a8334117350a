#pragma once

#include "export/QuestionWriter.h"

#include <memory>

namespace quillet {

class LayoutHost;

/// Writes questions in the question text of WebCT 3.x and 4.x: each a block of colon keyword lines (":TYPE:",
/// ":TITLE:", ":QUESTION:", ":ANSWER1:" ...) framed by comment lines that carry its number. A matching run is one
/// block, and the questions after it keep the numbers of the printed test.
class WebctTextWriter final : public QuestionWriter {
public:
    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;
    [[nodiscard]] bool writesMatchingGroups() const override { return true; }
    [[nodiscard]] MString exportTypeName(const MNode& node) const override;

    WebctTextWriter();
    ~WebctTextWriter() override;

private:
    /// Whether the printed test lays the question's choices out in one row, as its pages measure them.
    bool laysChoicesInARow(CExportCommand& command, MNode& node);

    std::unique_ptr<LayoutHost> host_; ///< How the test prints, made when it is first asked.
};

/// Pads every run of digits with zeros: to two digits when more follows, to three at the end ("Ch1 Q5" becomes
/// "Ch01 Q005").
[[nodiscard]] MString padWebctNumbers(const MString& text);

void registerWebctTextWriter();

} // namespace quillet
