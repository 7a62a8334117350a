/*
 * Makes, fills and searches the line files of an export package. newPackageFile gives files a
 * common encoding, indentation and line ending, and writeScriptFile uses it to expand one script
 * and save the result. The other two functions work on files that already have lines: one inserts
 * text at a marker, the other gathers picture names.
 */
#include "export/packages/ScriptFiles.h"

#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "richtext/filters/html/HtmlNames.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

/// The text with its character and entity references read, as a reader of the markup reads it once.
MString readReferences(const MString& text) {
    MString read;
    for (int at = 0; at < text.length(); ++at) {
        const int end = text[at] == u'&' ? text.find(u';', at) : -1;
        // A code of 0 stands for no reference: the "&" is then kept as text, and reading goes on
        // with the character after it.
        const char32_t code = end > at ? htmlEntity(text.view().substr(at + 1, end - at - 1)) : 0;
        if (code == 0) {
            read += text[at];
        } else if (code > 0xFFFF) {
            // Splits a code above 0xFFFF into its two UTF-16 units: 0x1F600 gives 0xD7C0 + 0x7D =
            // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            read += static_cast<char16_t>(0xD7C0 + (code >> 10));
            read += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            at = end;
        } else {
            read += static_cast<char16_t>(code);
            at = end;
        }
    }
    return read;
}

} // namespace

std::unique_ptr<LineFile> newPackageFile(FileSink& sink, const MString& path) {
    auto file = sink.newLineFile(path);
    file->setUtf8(true);
    file->setIndent(LineFile::Indent::ByTags);
    // With no export running, the file keeps the line ending it was made with.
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
        // The index moves with each insertion, so the lines keep their order and the marker stays
        // below them.
        for (const MString& line : lines) file.insertText(index++, line);
        return true;
    }
    return false;
}

std::vector<MString> collectMediaReferences(const LineFile& file, int firstLine) {
    struct Quoting {
        const char* start;
        const char* end;
        bool escapedTwice; ///< The markup stands as the text of an element, so a name's "&" reads "&amp;amp;".
    };
    constexpr Quoting kQuotings[] = {{"src=\"", "\"", false}, {"src=&quot;", "&quot;", true}};
    std::vector<MString> references;
    for (int index = firstLine; index < file.lineCount(); ++index) {
        const MString line = file.lineAt(index);
        for (const Quoting& quoting : kQuotings) {
            const MString start = quoting.start;
            for (int at = line.find(start, 0, Case::Ignore); at >= 0; at = line.find(start, at + 1, Case::Ignore)) {
                const int begin = at + start.length();
                const int end = line.find(quoting.end, begin);
                // A value that is not closed on its line ends the search for this quoting there.
                if (end < 0) break;
                const MString markup = readReferences(line.substring(begin, end - begin));
                // Escaped markup is read twice: "a&amp;amp;b.png" becomes "a&amp;b.png" and then
                // "a&b.png".
                const MString reference = quoting.escapedTwice ? readReferences(markup) : markup;
                if (std::ranges::find(references, reference) == references.end()) references.push_back(reference);
            }
        }
    }
    return references;
}

} // namespace quillet
