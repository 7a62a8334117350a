#pragma once

#include "export/scripts/ExportScript.h"
#include "util/MRefArray.h"

#include <functional>

/// The one item that a package written by export scripts makes of a run of matching questions.
namespace quillet {

class CExportCommand;
class LineFile;
class MNode;

/// Writes the run as one item into the file: the script `prefix` + "matching[item]" (+ "missing[item]" for a run of
/// one question) expanded at the run's first question with `bindings`, over the choices of every member. Then
/// `itemWritten` runs, while the run's choices are still in force; the matches are checked for what a matching item
/// may not show, and the run is forgotten. The members after the first get no item of their own: each is named in
/// the export log, and the questions after the run keep their numbers of the printed test. An empty run writes
/// nothing.
void writeMatchingRunItem(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group, const MString& prefix,
                          const ScriptBindings& bindings = {}, const std::function<void()>& itemWritten = {});

} // namespace quillet
