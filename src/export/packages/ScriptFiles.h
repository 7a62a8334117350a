#pragma once

#include "export/scripts/ExportScript.h"

/// Package files that export scripts write whole.
namespace quillet {

class FileSink;
class LineFile;

/// A new UTF-8 file of the package at `path`, with the export's line endings and its tags indented.
[[nodiscard]] std::unique_ptr<LineFile> newPackageFile(FileSink& sink, const MString& path);

/// Writes the script, expanded with no node, as the file at `path`. False when the file could not be written.
bool writeScriptFile(FileSink& sink, const MString& script, const MString& path, const ScriptBindings& bindings = {});

/// Inserts the lines before the last line of the file that is exactly `marker`; false when there is none.
bool insertBeforeLastLine(LineFile& file, const MString& marker, const std::vector<MString>& lines);

/// The pictures that the HTML in the file's lines from `firstLine` on refers to, each once: the values of its "src"
/// attributes as file names, whether the HTML stands as markup or escaped as the text of an element.
[[nodiscard]] std::vector<MString> collectMediaReferences(const LineFile& file, int firstLine = 0);

} // namespace quillet
