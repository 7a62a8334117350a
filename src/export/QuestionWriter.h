#pragma once

#include "export/ExportSettings.h"
#include "util/MRefArray.h"

#include <functional>
#include <memory>

namespace quillet {

class CExportCommand;
class LineFile;
class MNode;

/// How the questions of one target format reach the files that an export opens.
///
/// The exports of testbanks and tests walk their outlines, name and open the files and count what they wrote; a
/// format's writer fills each file and keeps the package's manifest. Every operation reads the settings and the
/// running state from the command, and reports what the target cannot hold through `CExportCommand::logIssue`;
/// an export never stops on a question. Only `writeQuestion` and `writeMatchingGroup` must write something.
class QuestionWriter {
public:
    virtual ~QuestionWriter() = default;

    /// Once for a run, before its first file, with the package's name and the node that the package stands for:
    /// the package files and the start of the manifest.
    virtual void beginPackage(CExportCommand& /*command*/, const MString& /*name*/, MNode& /*root*/) {}
    /// Once at the end of a run that began a package.
    virtual void endPackage(CExportCommand& /*command*/) {}
    /// Around everything that goes into a format's one shared document, once it is open and before it is closed.
    virtual void beginDocument(CExportCommand& /*command*/, LineFile& /*document*/) {}
    virtual void endDocument(CExportCommand& /*command*/, LineFile& /*document*/) {}
    /// Lists a written file in the manifest under `title`.
    virtual void addManifestEntry(CExportCommand& /*command*/, const MString& /*name*/, const MString& /*title*/) {}

    /// The frame of one file of questions, such as a pool's header and footer, around its questions.
    virtual void beginFile(CExportCommand& /*command*/, LineFile& /*file*/, const MString& /*title*/) {}
    virtual void endFile(CExportCommand& /*command*/, LineFile& /*file*/) {}

    /// The page of an outline node in a package that mirrors the outline, and the entries of its children.
    virtual void beginPage(CExportCommand& /*command*/, MNode& /*node*/, const MString& /*pageName*/) {}
    virtual void addPageEntry(CExportCommand& /*command*/, const MString& /*entry*/) {}
    virtual void endPage(CExportCommand& /*command*/) {}

    /// Writes the question of the node, or a section of questions, in the command's format into the file.
    virtual void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) = 0;
    /// Writes a run of matching questions that share their instruction as one item.
    virtual void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) = 0;
    /// Whether a run of matching questions goes to `writeMatchingGroup` rather than question by question.
    [[nodiscard]] virtual bool writesMatchingGroups() const { return false; }

    /// The name under which the format knows the type of the node's question, such as "multiplechoice". Versions
    /// that rearrange a test keep the sequence of these names. By default the question's type code.
    [[nodiscard]] virtual MString exportTypeName(const MNode& node) const;
};

using QuestionWriterFactory = std::function<std::unique_ptr<QuestionWriter>(const ExportSettings&)>;

/// Gives `format` its writer, at start-up; a later registration replaces an earlier one.
void registerQuestionWriter(ExportFormat format, QuestionWriterFactory factory);
/// Null when no writer is registered for the settings' format: such a format cannot be chosen.
[[nodiscard]] std::unique_ptr<QuestionWriter> makeQuestionWriter(const ExportSettings& settings);
[[nodiscard]] bool hasQuestionWriter(ExportFormat format);

} // namespace quillet
