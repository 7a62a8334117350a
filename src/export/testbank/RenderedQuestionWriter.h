#pragma once

#include "export/QuestionWriter.h"

#include <memory>

namespace quillet {

class LayoutHost;

/// Writes each question as it is printed, in the text kind of the settings: plain text, RTF whose fonts and colours
/// join the command's header, HTML whose equations and pictures are files of the export's images folder, question
/// markup, or XHTML with MathML. A true/false question gives its answer as one word. A matching question is written by
/// itself, with the choices of its own. In HTML the file is one page, titled as the file, whose body holds its
/// questions; in XHTML with MathML it is such a page too, an XML document that declares the prefixes of both.
class RenderedQuestionWriter final : public QuestionWriter {
public:
    explicit RenderedQuestionWriter(const ExportSettings& settings);
    ~RenderedQuestionWriter() override;

    void beginFile(CExportCommand& command, LineFile& file, const MString& title) override;
    void endFile(CExportCommand& command, LineFile& file) override;
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override;
    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override;

private:
    LayoutHost& hostFor(CExportCommand& command);

    ExportTextKind textKind_;
    std::unique_ptr<LayoutHost> host_;
};

/// The format without tags writes rendered questions.
void registerRenderedQuestionWriter();

} // namespace quillet
