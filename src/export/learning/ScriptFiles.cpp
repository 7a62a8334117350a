/*
 * Opens package files, fills them from export scripts, adds lines to them and finds the pictures
 * they name. writeScriptFile makes and saves a whole file in one call, whereas a caller of
 * newPackageFile can go on adding with insertBeforeLastLine and has to save the file itself.
 */
#include "export/learning/ScriptFiles.h"

#include "export/CExportCommand.h"
#include "export/learning/QuestionFields.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {

std::unique_ptr<LineFile> newPackageFile(FileSink& sink, const MString& path) {
    auto file = sink.newLineFile(path);
    file->setUtf8(true);
    file->setIndent(LineFile::Indent::ByTags);
    // Without a running export command the file keeps the line ending it was made with.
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

std::vector<MString> collectMediaReferences(const LineFile& file, int firstLine) {
    struct Quoting {
        const char* start;
        const char* end;
    };
    // The second form finds pictures in HTML that was escaped to stand inside XML.
    constexpr Quoting kQuotings[] = {{"src=\"", "\""}, {"src=&quot;", "&quot;"}};
    std::vector<MString> references;
    for (int index = firstLine; index < file.lineCount(); ++index) {
        const MString line = file.lineAt(index);
        for (const Quoting& quoting : kQuotings) {
            const MString start = quoting.start;
            for (int at = line.find(start, 0, Case::Ignore); at >= 0; at = line.find(start, at + 1, Case::Ignore)) {
                const int begin = at + start.length();
                const int end = line.find(quoting.end, begin);
                // With no closing quote after this point, no later match on the line can have one
                // either, so the search moves on.
                if (end < 0) break;
                const MString reference = line.substring(begin, end - begin);
                if (std::ranges::find(references, reference) == references.end()) references.push_back(reference);
            }
        }
    }
    return references;
}

} // namespace quillet
