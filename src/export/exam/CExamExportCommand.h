#pragma once

#include "export/CExportCommand.h"

namespace quillet {

class LayoutHost;
class MExam;
class QuestionDocument;

/// Asks for a format and a file, and writes the test there in its present order and with its present values. An
/// earlier file of that name is replaced only by a complete one.
class CExamExportCommand final : public CExportCommand {
public:
    CExamExportCommand(MExam& exam, VDocumentWindow* owner);

    /// The chosen descriptor of the node's question, by which a Tressal archive labels it; empty without a choice.
    MString getDescriptorText(const MNode& node) const override;

private:
    /// One choice of the format dialog, with the member that writes it.
    struct Format;

    bool prepare() override;
    bool chooseFormat();
    bool chooseFile();
    bool doIt() override;

    bool prepareText();
    bool prepareRtf();
    bool prepareRtfLayout();
    bool preparePracticeTest();
    bool prepareTressal();
    bool prepareBlackboard();
    bool prepareWebCT(int variant);
    bool prepareWebCT3();
    bool prepareWebCT4();
    bool prepareVista();
    bool prepareWebPage();
    /// The test window's check of the questions for that platform; true without a window. False when the teacher
    /// chose to see the issues, which are then shown.
    bool checkDelivery(int platform);
    bool choosePracticeFolder();

    bool writeText();
    bool writePracticeTest();
    bool writeTressal();
    bool writePackage();
    bool writeRtf();
    bool writePdf();
    bool writeDocument(LayoutHost& host, QuestionDocument& document);

    MExam& exam() const;
    /// Where the export went: the chosen file, or the folder that a practice test was written into.
    [[nodiscard]] MString writtenPath() const;

    const Format* format_ = nullptr;
    MString targetPath_;
    int versions_ = 1;
    int descriptorChoice_ = 0;
    /// The last check of the questions showed its report instead of going on.
    bool issuesShown_ = false;
};

/// Export Test, the testbank exports and the writers that come with the program.
void registerExportCommands();

} // namespace quillet
