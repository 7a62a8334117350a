#pragma once

#include "util/MString.h"
#include "util/files/TextSource.h"

#include <functional>
#include <memory>
#include <vector>

/// Export scripts: the small line templates through which the learning-system exports write their items, pools and
/// manifests. A script is looked up by name, its lines expanded against the node being exported, and the result
/// appended to an output file.
///
/// A line that begins "~%" calls the script it names; "#repeat" repeats the call on the next line; "#if (", "#else"
/// and "#endif" in column 1 choose lines; elsewhere "{~%path}" is replaced by a field of the node, "{~%name}" by a
/// bound value, "#if (c)then#else otherwise#endif" by one of its parts, and "<!--" comments are dropped. A condition
/// is "(operand)" (true when it gives a text) or "(left op right)" with single blanks and op one of < > <= >= = ==;
/// any other operator ending in "=" also tests equality. A line that expands to nothing writes nothing.
namespace quillet {

class LineFile;
class MNode;

/// A named value in force while a script runs: loop counters, whose names begin with "#", and what a writer passes.
struct ScriptBinding {
    MString name;
    MString value;
};
/// Outer bindings first; the first of a name wins. A bound value is inserted as text and never read as script.
using ScriptBindings = std::vector<ScriptBinding>;

/// The text of a field path of the node; the node may be null.
using FieldResolver = std::function<MString(MNode* context, const MString& path)>;

/// What every line of one expansion shares.
struct ScriptTarget {
    LineFile& output;
    MNode* context = nullptr;
    FieldResolver resolver;
};

/// The script of that name, its case ignored: the user's copy in the program's data folder "exportdata" first, then
/// the one that comes with the program. Null when neither exists.
[[nodiscard]] std::unique_ptr<TextSource> openExportScript(const MString& name);

/// Expands the script `name`, which may carry a scope argument ("answer[question.answer[2]]"), into the output.
/// Answers whether it, or a script it called, wrote a line. A missing script writes "Unable to locate script: " and
/// its name into the output and logs an Error; so do a call chain too deep and a "#repeat" that does not end.
bool expandExportScript(const MString& name, const ScriptTarget& target, const MString& scope = {},
                        const ScriptBindings& bindings = {});

/// One line with its comments, bindings, inline conditionals and field references replaced.
[[nodiscard]] MString expandScriptLine(MString line, const ScriptTarget& target, const MString& scope,
                                       const ScriptBindings& bindings);

[[nodiscard]] bool evaluateScriptCondition(const MString& condition, const ScriptTarget& target, const MString& scope,
                                           const ScriptBindings& bindings);

/// Removes "<!--" up to "-->", or to the end of the line when it is not closed there.
void stripScriptComments(MString& line);

/// "answer" of "answer[question.answer[2]]", and "question.answer[2]".
[[nodiscard]] MString scriptBaseName(const MString& name);
[[nodiscard]] MString scriptArgument(const MString& name);

/// How deep scripts may call each other, and how often one "#repeat" may run: far beyond any script of ours.
inline constexpr int kDeepestScriptCall = 64;
inline constexpr int kMostRepeatPasses = 10000;

} // namespace quillet
