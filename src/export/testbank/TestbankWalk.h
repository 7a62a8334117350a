#pragma once

#include "export/QuestionWriter.h"
#include "util/MRefArray.h"

#include <memory>
#include <set>

namespace quillet {

class CTestbankExport;
class FileSink;
class LineFile;
class Progress;
class QuestionCopies;
class WordingPhrases;

/// One run of a testbank export: from the command's selection, the files of the unit that the settings ask for, each
/// holding the selected questions below its node in outline order, with a run of matching questions kept together.
class TestbankWalk {
public:
    TestbankWalk(CTestbankExport& command, QuestionWriter& writer, Progress& progress);
    ~TestbankWalk();

    /// False when the run stopped before writing, was cancelled, or its output could not be written.
    bool run();

    /// The nodes from which the walk starts: the chapters or sections of the selection's questions, each once.
    static MRefArray<MNode> collectExportRoots(const NodeList& selection, ExportUnit unit);
    /// The questions at or below `node` that lie in the selection, in outline order.
    static MRefArray<MNode> selectedQuestionsBelow(MNode& node, const NodeList& selection);
    /// How many nodes at the node's depth come before it in outline order.
    static int ordinalAtDepth(const MNode& node);

private:
    bool openOutput();
    bool closeOutput();
    void exportNode(MNode& node, const NodeList& selection);
    void exportFile(MNode& node, const NodeList& selection);
    void exportQuestionFiles(MNode& node, const NodeList& selection);
    void exportHierarchy(MNode& node, const NodeList& selection);
    /// The DVML items of a level: a file for each question and for each matching run, so that each is one document.
    void exportItemFiles(MNode& node, const NodeList& selection);
    /// Splits the questions into runs of matching questions that share an instruction, and single questions.
    static std::vector<MRefArray<MNode>> groupQuestions(const MRefArray<MNode>& questions);
    void writeGroup(LineFile& file, const MRefArray<MNode>& group);
    void checkWording(MNode& question);
    MString uniqueEntryName(const MString& name, const MString& extension);
    MString packagePath(const MString& name) const;

    CTestbankExport& command_;
    const ExportSettings& settings_;
    QuestionWriter& writer_;
    Progress& progress_;
    std::unique_ptr<QuestionCopies> copies_;
    std::unique_ptr<const WordingPhrases> phrases_;
    /// Takes the pictures that the checks draw while the export writes to no archive.
    std::unique_ptr<FileSink> checkedPictures_;
    std::unique_ptr<FileSink> sink_;
    std::unique_ptr<LineFile> shared_;
    std::set<MString> entryNames_;
    int fileCounter_ = 1;
    int questionNumber_ = 1;
    int depth_ = 0;
    bool writeFailed_ = false;
};

} // namespace quillet
