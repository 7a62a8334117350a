#include "export/learning/ScriptFiles.h"

#include "export/CExportCommand.h"
#include "export/learning/QuestionFields.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

namespace quillet {

std::unique_ptr<LineFile> newPackageFile(FileSink& sink, const MString& path) {
    auto file = sink.newLineFile(path);
    file->setUtf8(true);
    file->setIndent(LineFile::Indent::ByTags);
    if (const auto* command = CExportCommand::currentExportCommand())
        file->setLineEnding(command->getSettings().lineEnds);
    return file;
}

bool writeScriptFile(FileSink& sink, const MString& script, const MString& path, const ScriptBindings& bindings) {
    const auto file = newPackageFile(sink, path);
    expandExportScript(script, {*file, nullptr, resolveQuestionField}, {}, bindings);
    return file->save();
}

bool insertBeforeLastLine(LineFile& file, const MString& marker, const std::vector<MString>& lines) {
    for (int index = file.lineCount() - 1; index >= 0; --index) {
        if (file.lineAt(index) != marker) continue;
        for (const MString& line : lines) file.insertText(index++, line);
        return true;
    }
    return false;
}

} // namespace quillet
